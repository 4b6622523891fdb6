"""Mint mist: the mouth freshener's puffs and the spray bottle's mist."""

from build import Particle
from tongue_plist import emitter, emitted


def particles():
    # One puff per finger move while the freshener is held, so each is tiny: two or
    # three soft mint clouds that swell, rise a little and are gone within 0.7 s.
    fresh = dict(maxParticles=10, duration=0.12,
                 particleLifespan=0.5, particleLifespanVariance=0.15)
    assert emitted(fresh["maxParticles"], fresh["particleLifespan"], fresh["duration"]) <= 3
    yield Particle("fresh_part.plist", "tongue screen: a small minty puff over the tongue",
                   emitter("fresh_part", "particle_puff.png", **fresh,
                           angle=90, angleVariance=180,
                           speed=55, speedVariance=25,
                           gravityy=30,
                           startParticleSize=46, startParticleSizeVariance=14,
                           finishParticleSize=100, finishParticleSizeVariance=24,
                           rotationStart=0, rotationStartVariance=180,
                           rotationEnd=0, rotationEndVariance=90,
                           sourcePositionVariancex=45, sourcePositionVariancey=22,
                           start_color=(0.55, 1.0, 0.82, 0.85),
                           start_color_variance=(0.1, 0.0, 0.08, 0.1),
                           finish_color=(0.9, 1.0, 0.97, 0.0)))

    # The bottle's mist: a fine cone of droplets up and to the right of the nozzle,
    # widening as it goes. Endless, and light (40 particles), as the screen keeps it
    # parked for its whole life.
    yield Particle("drug_spray_particle.plist", "tongue screen: spray mist (kept off screen)",
                   emitter("drug_spray_particle", "particle_puff.png",
                           maxParticles=40, duration=-1,
                           particleLifespan=0.6, particleLifespanVariance=0.15,
                           angle=50, angleVariance=12,
                           speed=170, speedVariance=40,
                           gravityy=-40,
                           startParticleSize=14, startParticleSizeVariance=5,
                           finishParticleSize=56, finishParticleSizeVariance=14,
                           sourcePositionVariancex=3, sourcePositionVariancey=3,
                           start_color=(0.75, 1.0, 0.92, 0.85),
                           start_color_variance=(0.05, 0.0, 0.05, 0.1),
                           finish_color=(0.95, 1.0, 1.0, 0.0)))
