"""The finished screen's applause: a small crowd clapping, as a seamless loop.

It loops for as long as the child stays on the finished screen, so it is long (about
12 s) and keeps changing: the clappers come and go in waves, and in the middle they
fall into clapping together in time before drifting apart again. The claps are soft,
round palm claps (no sharp snaps), with the energy low in the spectrum."""

import math
import random

from build import Sound
from sounds_kit import RATE, Recipe, loop_samples

CLAP_LEN = 2600          # samples of one clap with its little ring


def clap_timbres(r):
    """A handful of palm claps: a short band of noise with a hand-sized resonance and a
    soft thump of the palms under it, each its own pitch and brightness."""
    claps = []
    for i, (centre, q, thump) in enumerate(((900, 1.3, 180), (1100, 1.1, 210), (1300, 1.4, 160),
                                            (1600, 1.2, 230), (1000, 0.9, 190), (1800, 1.3, 200),
                                            (1200, 1.0, 170), (1450, 1.1, 220))):
        n = CLAP_LEN
        slap = r.noise(n, "pink", 0.3 + i * 0.13,
                       fx=("bandpass", str(centre), f"{q}q", "lowpass", "3400",
                           "fade", "l", "24s", f"{n}s", f"{n - 24}s"), stem="slap")
        body = r.synth(n, "sine", f"{thump * 1.6:.0f}/{thump:.0f}",
                       *r.envelope(n, rise=1, depth_db=70), stem="thump")
        claps.append(r.mix([(slap, 0), (body, -26)], "fade", "q", "0", f"{n}s", f"{n // 2}s",
                           stem="clap"))
    return claps


def applause():
    n = loop_samples(12.0)
    r = Recipe()
    claps = clap_timbres(r)
    rnd = random.Random(7)
    seconds = n / RATE
    together = (4.6, 7.4)           # the stretch where the crowd claps in time
    beat = 0.42                     # seconds between the claps clapped together
    tracks = []
    for person in range(11):
        rate = rnd.uniform(3.6, 5.0)         # claps a second when clapping alone
        # Each person rests once in the loop, at a time of their own: the crowd thins
        # and fills again in waves.
        rest_at = rnd.uniform(0, seconds)
        rest_len = rnd.uniform(0.8, 2.6)
        phase = rnd.uniform(0, beat)
        events, t = [], rnd.uniform(0.0, 1.0 / rate)
        while True:
            in_rest = (t - rest_at) % seconds < rest_len
            if together[0] <= t < together[1]:
                # On the common beat, each a little early or late.
                k = math.ceil((t - together[0] - phase * 0.1) / beat)
                t = together[0] + k * beat + rnd.gauss(0, 0.012)
                step = beat
            else:
                step = rnd.uniform(0.8, 1.2) / rate
            onset = int(t * RATE)
            if onset >= n:
                break
            if not in_rest and (not events or onset >= events[-1][0] + CLAP_LEN):
                events.append((onset, rnd.choice(claps), CLAP_LEN))
            t += step
        # A clap may ring on past the loop's end: its tail is folded onto the start.
        long = r.sequence(n + CLAP_LEN, events, stem="clapper")
        head = r.fx(long, "trim", "0", f"{n}s", stem="head")
        tail = r.fx(long, "trim", f"{n}s", stem="tail")
        tracks.append((r.mix([(head, 0), (tail, 0)], stem="wrapped"), -rnd.uniform(0, 5)))
    mix = r.mix(tracks, stem="crowd")
    # A gentle compressor keeps the loudest moments of the crowd near the rest, so the
    # applause stays even and soft for as long as it plays.
    loop = r.seamless(mix, n, "reverb", "40", "50", "60", "highpass", "150",
                      "lowpass", "4200", "gain", "-n", "-3",
                      "compand", "0.0005,0.1", "6:-60,-60,-32,-32,-20,-26,0,-18", "0", "-24", "0.002",
                      stem="final")
    r.encode(r.level(loop), "m4a", loop_samples=n)
    return Sound("clap123.m4a", "finished screen: applause, a small crowd clapping in "
                 "waves, now and then together in time (loop)", r.commands)


def sounds():
    yield applause()
