"""The finished screen's applause: a small crowd clapping, as a seamless loop."""

import random

from build import Sound
from sounds_kit import Recipe, loop_samples


def applause():
    n = loop_samples(2.5)
    r = Recipe()
    # A handful of clap timbres: short noise bursts with a hand-sized resonance.
    clap_len = 1500
    claps = []
    for i, (centre, q) in enumerate(((900, 1.2), (1250, 1.0), (1600, 1.3), (2100, 1.0),
                                     (1100, 0.8), (1800, 1.1))):
        claps.append(r.noise(clap_len, "white", 0.3 + i * 0.11,
                             fx=("bandpass", str(centre), f"{q}q", "highpass", "300",
                                 "fade", "l", "20s", f"{clap_len}s", f"{clap_len - 20}s"),
                             stem="clap"))
    rnd = random.Random(7)
    tracks = []
    for person in range(14):
        count = rnd.randint(9, 13)            # about 4 to 5 claps a second each
        period = n / count
        start = rnd.uniform(0.1, 0.65) * period
        events = []
        for k in range(count):
            onset = int(start + k * period + rnd.uniform(-0.08, 0.08) * period)
            events.append((onset, rnd.choice(claps), clap_len))
        tracks.append((r.sequence(n, events, stem="clapper"), -rnd.uniform(0, 6)))
    mix = r.mix(tracks, stem="crowd")
    # A soft limiter evens out the clap peaks so the crowd can sit as loud as the other
    # sounds without its sharpest claps passing the peak ceiling.
    loop = r.seamless(mix, n, "reverb", "45", "50", "70", "highpass", "200",
                      "lowpass", "9000", "gain", "-n", "-3",
                      "compand", "0.0005,0.05", "6:-60,-60,-30,-30,0,-17", "0", "-20", "0.002",
                      stem="final")
    r.encode(r.level(loop), "m4a", loop_samples=n)
    return Sound("clap123.m4a", "finished screen: applause, a small crowd clapping (loop)",
                 r.commands)


def sounds():
    yield applause()
