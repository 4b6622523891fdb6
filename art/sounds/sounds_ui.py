"""Button and tap sounds: the friendly button pop, the brighter next-step click and the
share tap. Each is short, starts at once and is shaped differently (a falling pop, a
rising two-note click, a hollow tock), so a child hears which kind of button it was."""

from build import Sound
from sounds_kit import Recipe, note_hz


def button_pop():
    # A round "bloop": a sine that falls an octave and a half while it decays, its
    # octave a little under it, and a tiny soft tick to give the finger a touch.
    n = 6144
    r = Recipe()
    body = r.synth(n, "sine", "700/260", *r.envelope(n, rise=2, depth_db=55), stem="body")
    over = r.synth(n, "sine", "1400/520", *r.envelope(n, rise=1, depth_db=75), stem="over")
    tick = r.noise(220, "pink", 1.0, fx=("lowpass", "3500", "fade", "t", "0", "220s", "200s"),
                   stem="tick")
    mix = r.mix([(body, 0), (over, -13), (tick, -14)], "lowpass", "5000",
                "fade", "t", "0", f"{n}s", "400s")
    r.encode(r.level(mix), "mp3")
    return Sound("BtnpressSound.mp3", "every screen: button press, a soft friendly pop",
                 r.commands)


def next_click():
    # Two bright steps up a fourth (E6 then A6): a clear "tick-ding" that says "next".
    a, b = 2048, 7168
    r = Recipe()
    first = r.synth(a, "triangle", note_hz("E6"), *r.envelope(a, rise=2, depth_db=40),
                    stem="first")
    second = r.synth(b, "sine", note_hz("A6"), *r.envelope(b, rise=1, depth_db=60),
                     stem="second")
    shine = r.synth(b, "sine", note_hz("A6") * 2.0, *r.envelope(b, rise=1, depth_db=80),
                    stem="shine")
    ding = r.mix([(second, 0), (shine, -12)], "pad", f"{a}s", stem="ding")
    click = r.noise(120, "white", 2.0, fx=("highpass", "3000", "fade", "t", "0", "120s", "110s"),
                    stem="click")
    mix = r.mix([(first, -3), (ding, 0), (click, -16)], "highpass", "300",
                "fade", "t", "0", f"{a + b}s", "300s")
    r.encode(r.level(mix), "mp3")
    return Sound("Next_Click_Sound.mp3", "teeth screen: next/previous task button, a bright "
                 "rising two-note click", r.commands)


def share_tap():
    # A hollow wooden "tock" with a small upward bubble: short and light.
    n = 5120
    r = Recipe()
    tock = r.synth(n, "sine", "520/600", *r.envelope(n, rise=1, depth_db=90), stem="tock")
    ring = r.synth(n, "sine", "1560/1800", *r.envelope(n, rise=1, depth_db=120), stem="ring")
    bubble = r.synth(n, "sine", "800/1600", *r.envelope(n, rise=20, depth_db=70),
                     stem="bubble")
    mix = r.mix([(tock, 0), (ring, -10), (bubble, -9)], "lowpass", "6000",
                "fade", "t", "0", f"{n}s", "300s")
    r.encode(r.level(mix), "m4a")
    return Sound("touch-sound.m4a", "home screen: share button tap, a light hollow tock",
                 r.commands)


def task_done_chime():
    # A task is done: three bell notes rising up a major chord (G5, C6, E6), each struck a
    # moment after the last and ringing into the next, with a soft octave shimmer on the
    # top one: short, bright and happy, over before the next touch.
    notes = (("G5", 0, 21000), ("C6", 3300, 21000), ("E6", 6600, 24000))
    r = Recipe()
    parts = []
    for name, onset, n in notes:
        hz = note_hz(name)
        tail = ("fade", "t", "0", f"{n}s", "3000s")      # each note ends in silence
        bell = r.synth(n, "sine", hz, *r.envelope(n, rise=1, depth_db=48), fx=tail, stem="bell")
        ring = r.synth(n, "sine", hz * 2.76, *r.envelope(n, rise=1, depth_db=80), fx=tail, stem="ring")
        note = r.mix([(bell, 0), (ring, -16)], "pad", f"{onset}s", stem="note")
        parts.append((note, -2 if onset else 0))
    top = note_hz(notes[-1][0]) * 2.0
    shimmer = r.synth(14000, "sine", top, *r.envelope(14000, rise=8, depth_db=60),
                      fx=("pad", f"{notes[-1][1] + 400}s"), stem="shimmer")
    parts.append((shimmer, -15))
    total = notes[-1][1] + notes[-1][2]
    mix = r.mix(parts, "lowpass", "7000", "fade", "t", "0", f"{total}s", "2000s")
    r.encode(r.level(mix), "mp3")
    return Sound("task_done_chime.mp3", "teeth and tongue screens: a task is done, a short happy "
                 "three-note bell chime", r.commands)


def sounds():
    yield button_pop()
    yield next_click()
    yield share_tap()
    yield task_done_chime()
