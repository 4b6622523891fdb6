"""Water: the home screen's pipe shower and the hand shower's jet. Both run endlessly
(duration -1); their screens park them out of sight when they should not show."""

from build import Particle
from tongue_plist import emitter


def particles():
    # Out of the pipe's mouth: drops leave down and to the right, along the spout, and
    # fall to the bottom of the window (about 1.2 s from y 513), a steady stream.
    yield Particle("teeth_shower.plist", "home screen: water pouring from the pipe",
                   emitter("teeth_shower", "particle_drop.png",
                           maxParticles=220, duration=-1,
                           particleLifespan=1.25, particleLifespanVariance=0.2,
                           angle=-40, angleVariance=8,
                           speed=180, speedVariance=40,
                           gravityy=-560,
                           startParticleSize=30, startParticleSizeVariance=8,
                           finishParticleSize=18, finishParticleSizeVariance=6,
                           sourcePositionVariancex=4, sourcePositionVariancey=10,
                           start_color=(0.36, 0.7, 1.0, 0.95),
                           start_color_variance=(0.08, 0.06, 0.0, 0.05),
                           finish_color=(0.6, 0.85, 1.0, 0.3)))

    # The hand shower's spray: a tight cone of drops shot up and to the left over the
    # teeth, slowed by gravity, fading within about half a second.
    yield Particle("change_shower_new.plist", "teeth screen: the hand shower's water jet",
                   emitter("change_shower_new", "particle_drop.png",
                           maxParticles=120, duration=-1,
                           particleLifespan=0.45, particleLifespanVariance=0.12,
                           angle=120, angleVariance=14,
                           speed=300, speedVariance=70,
                           gravityy=-450,
                           startParticleSize=18, startParticleSizeVariance=6,
                           finishParticleSize=30, finishParticleSizeVariance=8,
                           sourcePositionVariancex=6, sourcePositionVariancey=6,
                           start_color=(0.6, 0.86, 1.0, 0.95),
                           start_color_variance=(0.05, 0.05, 0.0, 0.05),
                           finish_color=(0.85, 0.95, 1.0, 0.0)))
