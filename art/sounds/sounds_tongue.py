"""Tool sounds of the tongue screen: the soft cavity scrubber, the bubbling germs remover
and the mouth-freshener spray. All three loop while the tool works."""

from build import Sound
from sounds_kit import Recipe, blips, loop_samples, on_grid, strokes


def tongue_scrubber():
    # Softer than the toothbrush: slower strokes, darker and rounder.
    n = loop_samples(2.1)
    r = Recipe()
    scrub = strokes(r, n, 6, seed=31, bright=1700, dark=1100, rise=0.45, fall=0.5)
    bed = r.seamless(r.noise(n, "pink", 14.0), n, "lowpass", "1500", "highpass", "150",
                     stem="bed")
    mix = r.mix([(scrub, 0), (bed, -12)], stem="scrub")
    loop = r.seamless(mix, n, "lowpass", "2500", "highpass", "120", shift=n // 12,
                      stem="final")
    r.encode(r.level(loop), "mp3", loop_samples=n)
    return Sound("cavity sound for tongue.mp3", "tongue screen: cavity remover, a soft "
                 "gentle scrubbing (loop)", r.commands)


def tongue_germs():
    # A purring little bubbler: a low hum that purrs, with bubbles rising through it.
    n = loop_samples(2.1)
    r = Recipe()
    hum = r.mix([(r.synth(n, "triangle", on_grid(131, n), stem="hum"), 0),
                 (r.synth(n, "sine", on_grid(262, n), stem="hum2"), -6)], stem="hum")
    purr = r.seamless(hum, n, "tremolo", f"{on_grid(7.2, n):.6g}", "55", "lowpass", "1400",
                      stem="purr")
    bubbles = blips(r, n, 6, seed=41, low=500, high=1100, ms=(40, 80), rise=35, up=True)
    mix = r.mix([(purr, 0), (bubbles, -5)], stem="bubbler")
    loop = r.seamless(mix, n, "reverb", "20", "50", "40", "highpass", "70",
                      "lowpass", "5000", stem="final")
    r.encode(r.level(loop), "mp3", loop_samples=n)
    return Sound("GERMS REMOVER FOR TONGUE.mp3", "tongue screen: germs remover, a purring "
                 "bubbly hum (loop)", r.commands)


def spray():
    # A soft breathy "fffff" of the freshener, with just a breath of movement in it.
    n = loop_samples(2.1)
    r = Recipe()
    hiss = r.seamless(r.noise(n, "pink", 16.0), n, "highpass", "900", "lowpass", "3000",
                      "lowpass", "4000", "equalizer", "1900", "1q", "4", stem="hiss")
    air = r.seamless(r.noise(n, "pink", 17.0), n, "highpass", "300", "lowpass", "1500",
                     stem="air")
    mix = r.mix([(hiss, 0), (air, -6)], stem="spray")
    loop = r.seamless(mix, n, "tremolo", f"{on_grid(0.95, n):.6g}", "10", stem="final")
    r.encode(r.level(loop), "mp3", loop_samples=n)
    return Sound("SPRAY SOUND.mp3", "tongue screen: mouth-freshener spray, a soft hiss "
                 "(loop)", r.commands)


def sounds():
    yield tongue_scrubber()
    yield tongue_germs()
    yield spray()
