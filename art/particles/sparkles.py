"""Sparkle bursts: a cleaned spot, fitted braces, a task done and the final celebration.

All four are bursts: a short emission (finite duration) whose particles fade out, so a
system stops by itself well within a second or two of being added.
"""

from build import Particle
from tongue_plist import GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, emitter


def particles():
    # A cavity, germ, dot or stain vanishes: a quick ring of golden twinkles that pop
    # out from the spot, drift down a little and shrink away (about 0.9 s in all).
    yield Particle("cavity_star.plist", "sparkle burst where a cavity, germ or dot vanished",
                   emitter("cavity_star", "particle_sparkle.png",
                           maxParticles=100, duration=0.2,
                           particleLifespan=0.55, particleLifespanVariance=0.15,
                           angle=90, angleVariance=180,
                           speed=170, speedVariance=60,
                           gravityy=-180,
                           startParticleSize=34, startParticleSizeVariance=10,
                           finishParticleSize=6, finishParticleSizeVariance=4,
                           rotationStart=0, rotationStartVariance=180,
                           rotationEnd=180, rotationEndVariance=180,
                           sourcePositionVariancex=8, sourcePositionVariancey=8,
                           start_color=(1.0, 0.93, 0.55, 1.0),
                           start_color_variance=(0.0, 0.07, 0.35, 0.0),
                           finish_color=(1.0, 1.0, 1.0, 0.0),
                           blendFuncSource=GL_SRC_ALPHA, blendFuncDestination=GL_ONE))

    # The braces click into place: silvery-blue glints spread along the brace wire
    # (wide source box), barely moving, twinkling on and off.
    yield Particle("brace_particle.plist", "teeth screen: glints along the fitted braces",
                   emitter("brace_particle", "particle_sparkle.png",
                           maxParticles=60, duration=0.35,
                           particleLifespan=0.7, particleLifespanVariance=0.2,
                           angle=90, angleVariance=180,
                           speed=45, speedVariance=30,
                           startParticleSize=30, startParticleSizeVariance=12,
                           finishParticleSize=4, finishParticleSizeVariance=2,
                           rotationStart=0, rotationStartVariance=45,
                           rotationEnd=90, rotationEndVariance=45,
                           sourcePositionVariancex=95, sourcePositionVariancey=28,
                           start_color=(0.85, 0.95, 1.0, 1.0),
                           start_color_variance=(0.15, 0.05, 0.0, 0.0),
                           finish_color=(1.0, 1.0, 1.0, 0.0),
                           blendFuncSource=GL_SRC_ALPHA, blendFuncDestination=GL_ONE))

    # A task is done: a small fountain of golden stars springs up from its marker on the
    # shelf and falls back (about 1.2 s in all).
    yield Particle("task_done_sparkle.plist", "teeth and tongue screens: stars from a task's marker "
                   "when the task is done",
                   emitter("task_done_sparkle", "particle_star.png",
                           maxParticles=40, duration=0.25,
                           particleLifespan=0.9, particleLifespanVariance=0.2,
                           angle=90, angleVariance=40,
                           speed=330, speedVariance=90,
                           gravityy=-620,
                           startParticleSize=30, startParticleSizeVariance=10,
                           finishParticleSize=12, finishParticleSizeVariance=4,
                           rotationStart=0, rotationStartVariance=180,
                           rotationEnd=0, rotationEndVariance=360,
                           sourcePositionVariancex=10, sourcePositionVariancey=6,
                           start_color=(1.0, 0.9, 0.45, 1.0),
                           start_color_variance=(0.0, 0.1, 0.3, 0.0),
                           finish_color=(1.0, 1.0, 0.85, 0.0),
                           blendFuncSource=GL_SRC_ALPHA,
                           blendFuncDestination=GL_ONE_MINUS_SRC_ALPHA))

    # The reward: a fountain of big cartoon stars shot up and to the right from the
    # lower left corner, falling back like confetti (about 3 s in all).
    yield Particle("white_star_done.plist", "finished screen: big celebratory star burst",
                   emitter("white_star_done", "particle_star.png",
                           maxParticles=220, duration=0.8,
                           particleLifespan=1.9, particleLifespanVariance=0.4,
                           angle=60, angleVariance=34,
                           speed=600, speedVariance=200,
                           gravityy=-520,
                           startParticleSize=54, startParticleSizeVariance=18,
                           finishParticleSize=30, finishParticleSizeVariance=10,
                           rotationStart=0, rotationStartVariance=180,
                           rotationEnd=0, rotationEndVariance=360,
                           sourcePositionVariancex=20, sourcePositionVariancey=20,
                           start_color=(1.0, 0.88, 0.4, 1.0),
                           start_color_variance=(0.0, 0.12, 0.4, 0.0),
                           finish_color=(1.0, 0.95, 0.7, 0.15),
                           finish_color_variance=(0.0, 0.0, 0.0, 0.0),
                           blendFuncSource=GL_SRC_ALPHA,
                           blendFuncDestination=GL_ONE_MINUS_SRC_ALPHA))
