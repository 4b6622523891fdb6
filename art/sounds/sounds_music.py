"""The background tune, "main and bg.mp3": a cheerful little song that loops.

Sixteen bars at about 120 beats a minute (32 s): a plucked melody with a glockenspiel
shimmer an octave up, off-beat ukulele-like chords, a bouncy bass and a light beat of
kick, snare and hi-hat. Every note is its own sox synth; each voice is laid out on a
track of exactly one loop, the voices are panned and mixed, and the room reverb runs
over three copies so that the last bar rings into the first (sounds_kit.seamless).
"""

from build import Sound
from sounds_kit import MUSIC_LEVEL, Recipe, note_hz

EIGHTH = 11016          # samples; 128 eighths make a whole number of loop blocks
BARS = 16

# One chord per bar; "F/G" is F for the first half of the bar, G for the second.
CHORDS = ["C", "Am", "F", "G", "C", "Am", "F/G", "C",
          "F", "G", "Em", "Am", "F", "G", "C", "G7"]
VOICING = {"C": ["C4", "E4", "G4"], "Am": ["A3", "C4", "E4"], "F": ["A3", "C4", "F4"],
           "G": ["B3", "D4", "G4"], "Em": ["B3", "E4", "G4"], "G7": ["B3", "D4", "F4"]}
BASS = {"C": ("C3", "G2"), "Am": ("A2", "E2"), "F": ("F2", "C3"), "G": ("G2", "D3"),
        "Em": ("E2", "B2"), "G7": ("G2", "D3")}

# The melody, bar by bar, as (note, length in eighths); None is a rest.
MELODY = [
    [("E5", 2), ("G5", 2), ("C6", 2), ("G5", 2)],
    [("A5", 3), ("G5", 1), ("E5", 2), ("C5", 2)],
    [("F5", 2), ("A5", 2), ("G5", 1), ("F5", 1), ("E5", 2)],
    [("D5", 2), ("E5", 1), ("F5", 1), ("G5", 4)],
    [("E5", 2), ("G5", 2), ("C6", 2), ("E6", 2)],
    [("C6", 2), ("B5", 1), ("A5", 1), ("E5", 4)],
    [("F5", 2), ("A5", 2), ("G5", 2), ("B5", 2)],
    [("C6", 6), (None, 2)],
    [("A5", 1), ("A5", 1), ("A5", 2), ("C6", 2), ("A5", 2)],
    [("G5", 1), ("G5", 1), ("G5", 2), ("B5", 2), ("D6", 2)],
    [("E6", 2), ("D6", 2), ("B5", 2), ("G5", 2)],
    [("A5", 2), ("C6", 2), ("E6", 4)],
    [("F5", 2), ("A5", 2), ("C6", 2), ("A5", 2)],
    [("G5", 2), ("B5", 2), ("D6", 2), ("B5", 2)],
    [("C6", 3), ("G5", 1), ("E5", 2), ("G5", 2)],
    [("D5", 2), ("F5", 1), ("G5", 1), ("B5", 2), ("D6", 2)],
]


class Voices:
    """Renders each distinct note once and hands out its file."""

    def __init__(self, r: Recipe):
        self.r = r
        self.cache = {}

    def _once(self, key, make):
        if key not in self.cache:
            self.cache[key] = make()
        return self.cache[key]

    def lead(self, note, length):
        def make():
            r, f = self.r, note_hz(note)
            pluck = r.synth(length, "pluck", f"{f:.4f}", "0", "0", "70",
                            fx=("fade", "t", "0", f"{length}s", "800s"), stem="pluck")
            glock = r.synth(length, "sine", f"{2 * f:.4f}",
                            *r.envelope(length, rise=0.5, depth_db=50),
                            fx=("fade", "t", "0", f"{length}s", "800s"), stem="glock")
            return r.mix([(pluck, 0), (glock, -13)], "lowpass", "5500", stem="lead")
        return self._once(("lead", note, length), make)

    def chord(self, name, length):
        def make():
            r = self.r
            notes = [r.synth(length, "pluck", f"{note_hz(n):.4f}", "0", "0", "30",
                             fx=("fade", "t", "0", f"{length}s", "600s"), stem="uke")
                     for n in VOICING[name]]
            return r.mix([(n, 0) for n in notes], "lowpass", "3500", stem="chord")
        return self._once(("chord", name, length), make)

    def bass(self, note, length):
        def make():
            r = self.r
            return r.synth(length, "triangle", f"{note_hz(note):.4f}",
                           *r.envelope(length, rise=1.5, depth_db=30),
                           fx=("lowpass", "900", "fade", "t", "0", f"{length}s", "800s"),
                           stem="bass")
        return self._once(("bass", note, length), make)

    def kick(self):
        def make():
            r, n = self.r, 6144
            return r.synth(n, "sine", "150/45", *r.envelope(n, rise=0.5, depth_db=40),
                           fx=("fade", "t", "0", f"{n}s", "500s"), stem="kick")
        return self._once(("kick",), make), 6144

    def snare(self):
        def make():
            r, n = self.r, 5120
            rattle = r.noise(n, "white", 3.0, fx=("bandpass", "2200", "0.7q",
                                                  "fade", "l", "30s", f"{n}s", f"{n - 30}s"),
                             stem="rattle")
            body = r.synth(n, "sine", "240/160", *r.envelope(n, rise=0.5, depth_db=60),
                           stem="body")
            return r.mix([(rattle, 0), (body, -6)], stem="snare")
        return self._once(("snare",), make), 5120

    def hat(self):
        def make():
            r, n = self.r, 1800
            return r.noise(n, "white", 5.0, fx=("highpass", "7000", "fade", "l", "10s",
                                                f"{n}s", f"{n - 10}s"), stem="hat")
        return self._once(("hat",), make), 1800


def chord_at(bar, eighth):
    name = CHORDS[bar]
    if "/" in name:
        first, second = name.split("/")
        return first if eighth < 4 else second
    return name


def song():
    n = BARS * 8 * EIGHTH
    r = Recipe(channels=2)
    v = Voices(r)
    lead, chords, bass, kick, snare, hat = [], [], [], [], [], []
    for bar in range(BARS):
        at = bar * 8 * EIGHTH
        pos = 0
        for note, length in MELODY[bar]:
            if note:
                lead.append((at + pos * EIGHTH, v.lead(note, length * EIGHTH), length * EIGHTH))
            pos += length
        for e in (1, 3, 5, 7):
            chords.append((at + e * EIGHTH, v.chord(chord_at(bar, e), EIGHTH), EIGHTH))
        for e in (0, 2, 4, 6):
            root, fifth = BASS[chord_at(bar, e)]
            note = root if e in (0, 4) else fifth
            bass.append((at + e * EIGHTH, v.bass(note, 2 * EIGHTH), 2 * EIGHTH))
        kicks = [0, 4] + ([7] if bar % 4 == 3 else [])
        for e in kicks:
            f, length = v.kick()
            kick.append((at + e * EIGHTH, f, length))
        for e in ([2, 6] if bar != BARS - 1 else [2, 6, 7]):
            f, length = v.snare()
            snare.append((at + e * EIGHTH, f, length))
        for e in range(8):
            f, length = v.hat()
            hat.append((at + e * EIGHTH, f, length))
    # (track, gain dB, left, right)
    voices = [(lead, 0, 1.0, 1.0), (chords, -9, 1.0, 0.6), (bass, -3, 1.0, 1.0),
              (kick, -4, 1.0, 1.0), (snare, -10, 0.85, 0.7), (hat, -19, 0.55, 1.0)]
    stereo = []
    for events, gain, left, right in voices:
        track = r.sequence(n, events, stem="voice")
        stereo.append((r.fx(track, "remix", f"1v{left}", f"1v{right}", stem="pan"), gain))
    mix = r.mix(stereo, stem="song")
    loop = r.seamless(mix, n, "reverb", "35", "50", "70", "50", "10", "highpass", "35",
                      stem="final")
    r.encode(r.level(loop, target=MUSIC_LEVEL), "mp3", loop_samples=n)
    return Sound("main and bg.mp3", "every screen: background music, a cheerful looping "
                 "tune with melody, chords, bass and a light beat (loop)", r.commands)


def sounds():
    yield song()
