"""Tool sounds of the teeth screen: the drill, the toothbrush, the hand shower, the
germ-cleaner machine and its squash, the dot remover, the water suction and the braces.

The tools' sounds loop while the tool works (the screen pauses and resumes them at every
contact), so each loop is built to be seamless (sounds_kit.Recipe.seamless) and keeps a
steady level from its first sample to its last. Everything stays gentle: no harsh
highs, nothing a child would find scary at a dentist's."""

from build import Sound
from sounds_kit import Recipe, blips, loop_samples, note_hz, on_grid, strokes


def drill():
    n = loop_samples(2.1)
    r = Recipe()
    whine = r.mix([
        (r.synth(n, "sine", on_grid(1150, n), stem="w1"), 0),
        (r.synth(n, "sine", on_grid(1154, n), stem="w2"), -2),   # a slow shimmer
        (r.synth(n, "sine", on_grid(2300, n), stem="w3"), -17),
        (r.synth(n, "sine", on_grid(575, n), stem="w4"), -9),
    ], stem="whine")
    motor = r.seamless(r.synth(n, "sawtooth", on_grid(115, n), stem="saw"), n,
                       "lowpass", "700", "lowpass", "700", stem="motor")
    grind = r.seamless(r.noise(n, "pink", 1.0), n, "bandpass", "3200", "1.2q",
                       "tremolo", f"{on_grid(24, n):.6g}", "45", stem="grind")
    mix = r.mix([(whine, 0), (motor, -8), (grind, -14)], stem="drill")
    loop = r.seamless(mix, n, "tremolo", f"{on_grid(0.95, n):.6g}", "12",
                      "lowpass", "6000", stem="final")
    r.encode(r.level(loop), "m4a", loop_samples=n)
    return Sound("cavity soumd for teeth.m4a", "teeth screen: dentist drill, a gentle "
                 "whirring whine (loop)", r.commands)


def brush():
    # Bristles on teeth: soft "shh-shh" strokes, dark enough to hear for minutes.
    n = loop_samples(2.1)
    r = Recipe()
    scrub = strokes(r, n, 8, seed=11, bright=1500, dark=950)
    bed = r.seamless(r.noise(n, "pink", 4.0), n, "bandpass", "1200", "0.7q", stem="bed")
    mix = r.mix([(scrub, 0), (bed, -15)], stem="brush")
    # The seam goes mid-stroke, where the sound is full, not between two strokes.
    loop = r.seamless(mix, n, "highpass", "180", "lowpass", "3200", "lowpass", "4500",
                      shift=n // 16, stem="final")
    r.encode(r.level(loop), "m4a", loop_samples=n)
    return Sound("Green_Brush.m4a", "teeth screen: toothbrush scrubbing, back and forth "
                 "(loop)", r.commands)


def shower():
    # Running water: a round, low rush with droplets pattering through it.
    n = loop_samples(3.1)
    r = Recipe()
    rush = r.seamless(r.noise(n, "pink", 6.0), n, "highpass", "250", "lowpass", "2200",
                      "lowpass", "3500", "equalizer", "900", "1q", "3", stem="rush")
    body = r.seamless(r.noise(n, "brown", 10.0), n, "highpass", "90", "lowpass", "900",
                      stem="body")
    drops = blips(r, n, 14, seed=5, low=700, high=1600, ms=(18, 35), rise=5, up=True)
    mix = r.mix([(rush, 0), (body, -4), (drops, -11)], stem="shower")
    loop = r.seamless(mix, n, "reverb", "25", "50", "40", "lowpass", "5000", stem="final")
    r.encode(r.level(loop), "m4a", loop_samples=n)
    return Sound("Water_Shower.m4a", "teeth screen: hand shower, running water (loop)",
                 r.commands)


def germ_machine():
    # A cute little machine that hums a tune while it cleans: a buzzy voice stepping
    # between notes (each step a whole number of its own cycles, so the wave runs on
    # unbroken), shaped by two vowel-like resonances and a motor flutter.
    n = loop_samples(2.1)
    steps = ["G3", "C4", "G3", "E4", "G3", "C4", "D4", "C4"]
    seg = n // len(steps)
    r = Recipe()
    parts = [r.synth(seg, "sawtooth", on_grid(note_hz(s), seg), stem="voice") for s in steps]
    voice = r.seamless(r.concat(parts, stem="tune"), n, "lowpass", "2800",
                       "equalizer", "750", "1.5q", "8", "equalizer", "1300", "2q", "5",
                       "tremolo", f"{on_grid(11, n):.6g}", "35", stem="voice")
    hum = r.synth(n, "sine", on_grid(98, n), stem="hum")
    mix = r.mix([(voice, 0), (hum, -10)], stem="machine")
    loop = r.seamless(mix, n, "highpass", "80", "lowpass", "5000", stem="final")
    r.encode(r.level(loop), "mp3", loop_samples=n)
    return Sound("geams cleaner machine voice.mp3", "teeth screen: germ cleaner, a cute "
                 "humming machine voice (loop)", r.commands)


def germ_squash():
    # "Splat-pip": a squelchy falling boing, then a little rising pop and a twinkle.
    r = Recipe()
    a = 7168
    squish = r.synth(a, "sine", "520/110", *r.envelope(a, rise=3, depth_db=35),
                     fx=("tremolo", "38", "60"), stem="squish")
    splat = r.noise(3072, "pink", 2.0, fx=("lowpass", "1800", "fade", "l", "0", "3072s",
                                           "3000s"), stem="splat")
    b = 3072
    pop = r.synth(b, "sine", "350/1400", *r.envelope(b, rise=40, depth_db=30),
                  fx=("fade", "t", "0", f"{b}s", "300s", "pad", "7400s"), stem="pop")
    c = 8192
    twinkle = r.synth(c, "sine", note_hz("E7"), *r.envelope(c, rise=1, depth_db=70),
                      fx=("pad", "10400s"), stem="twinkle")
    total = 10400 + c
    mix = r.mix([(squish, 0), (splat, -6), (pop, -3), (twinkle, -16)],
                "lowpass", "7000", "fade", "t", "0", f"{total}s", "600s")
    r.encode(r.level(mix), "mp3", seconds=(0.2, 0.8))
    return Sound("GERMS_KILLING_FOR_DENT.mp3", "teeth and tongue screens: a germ is "
                 "squashed, a funny splat and pop", r.commands)


def dot_remover():
    n = loop_samples(2.1)
    r = Recipe()
    buzz = r.seamless(r.synth(n, "square", on_grid(233, n), stem="sq"), n,
                      "lowpass", "1800", "lowpass", "2400", "highpass", "120",
                      "tremolo", f"{on_grid(28, n):.6g}", "25", stem="buzz")
    tone = r.synth(n, "sine", on_grid(466, n), stem="oct")
    whine = r.synth(n, "sine", on_grid(1864, n), stem="whine")
    hiss = r.seamless(r.noise(n, "white", 8.0), n, "bandpass", "5000", "1q", stem="hiss")
    mix = r.mix([(buzz, 0), (tone, -9), (whine, -24), (hiss, -26)], stem="dots")
    loop = r.seamless(mix, n, "lowpass", "6000", stem="final")
    r.encode(r.level(loop), "mp3", loop_samples=n)
    return Sound("REMOVE_DOTS.mp3", "teeth screen: black and red dot remover, an electric "
                 "buzz (loop)", r.commands)


def water_remover():
    # A little suction tube: a soft airy draw, the tube's low rumble and slurping gurgles.
    n = loop_samples(2.5)
    r = Recipe()
    air = r.seamless(r.noise(n, "pink", 12.0), n, "highpass", "500", "lowpass", "2400",
                     "lowpass", "3500", "equalizer", "1400", "0.8q", "3", stem="air")
    tube = r.seamless(r.noise(n, "brown", 3.0), n, "lowpass", "400", "highpass", "60",
                      stem="tube")
    gurgle = blips(r, n, 9, seed=21, low=230, high=520, ms=(35, 70), rise=30, up=True)
    mix = r.mix([(air, -3), (tube, -5), (gurgle, -2)], stem="suction")
    loop = r.seamless(mix, n, "tremolo", f"{on_grid(3.2, n):.6g}", "30",
                      "reverb", "15", "50", "30", "lowpass", "5000", stem="final")
    r.encode(r.level(loop), "mp3", loop_samples=n)
    return Sound("WATER_REMOVER.mp3", "teeth screen: water suction, a slurping hiss with "
                 "gurgles (loop)", r.commands)


def bell(r, note, length, pad):
    """A glockenspiel-like note: the bar's inharmonic partials, decaying."""
    f = note_hz(note)
    parts = [(r.synth(length, "sine", f * k, *r.envelope(length, rise=0.5, depth_db=d),
                      stem="partial"), g)
             for k, g, d in ((1.0, 0, 60), (2.76, -11, 90), (5.4, -20, 120))]
    return r.mix(parts, "pad", f"{pad}s", stem="bell")


def braces():
    r = Recipe()
    click = r.noise(600, "white", 4.0, fx=("highpass", "1800", "fade", "l", "0", "600s",
                                           "590s"), stem="click")
    m = 4096
    clink = r.mix([(r.synth(m, "sine", f, *r.envelope(m, rise=0.5, depth_db=d), stem="clink"),
                    g) for f, g, d in ((2100, 0, 70), (5800, -9, 100), (11340, -20, 120))],
                  "pad", "300s", stem="clink")
    length = 40960
    start, step = 3500, 3000
    chime = [(bell(r, note, length, start + i * step), -2 - i)
             for i, note in enumerate(["C6", "E6", "G6", "C7"])]
    total = start + 3 * step + length
    mix = r.mix([(click, -4), (clink, -6)] + chime, "reverb", "30", "50", "60",
                "trim", "0", f"{total}s", "fade", "t", "0", f"{total}s", "6000s",
                "lowpass", "12000")
    r.encode(r.level(mix), "mp3", seconds=(0.5, 1.5))
    return Sound("braces.mp3", "teeth screen: braces snap onto the teeth, a click and a "
                 "sparkling chime", r.commands)


def sounds():
    yield drill()
    yield brush()
    yield shower()
    yield germ_machine()
    yield germ_squash()
    yield dot_remover()
    yield water_remover()
    yield braces()
