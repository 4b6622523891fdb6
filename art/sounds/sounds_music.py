"""The background tune, "main and bg.mp3": a cheerful little song that loops.

Forty-eight bars at about 120 beats a minute (96 s), in sections that change, so that a
child who plays a while does not hear one short loop over and over:

  intro (4 bars)   chords, bass and a glockenspiel arpeggio, no drums
  verse (8)        the plucked melody over a light beat (kick and hat)
  chorus (8)       its answer, with the full beat
  bridge (8)       new chords, a marimba melody an octave down, a half-time beat
  verse (8)        the melody again, a glockenspiel line above it, the full beat
  chorus (8)       the answer once more
  outro (4)        thins out and leads back into the intro

Every note is its own sox synth; each voice is laid out on a track of exactly one loop,
the voices are panned and mixed, and the room reverb and the gentle bus compressor run
over three copies so that the last bar rings into the first (sounds_kit.seamless).
"""

from build import Sound
from sounds_kit import MUSIC_LEVEL, Recipe, note_hz

EIGHTH = 11016          # samples; 128 eighths (16 bars) make a whole number of loop blocks

# One chord per bar; "F/G" is F for the first half of the bar, G for the second.
VOICING = {"C": ["C4", "E4", "G4"], "Am": ["A3", "C4", "E4"], "F": ["A3", "C4", "F4"],
           "G": ["B3", "D4", "G4"], "Em": ["B3", "E4", "G4"], "G7": ["B3", "D4", "F4"],
           "Dm": ["A3", "D4", "F4"]}
BASS = {"C": ("C3", "G2"), "Am": ("A2", "E2"), "F": ("F2", "C3"), "G": ("G2", "D3"),
        "Em": ("E2", "B2"), "G7": ("G2", "D3"), "Dm": ("D3", "A2")}

# The melodies, bar by bar, as (note, length in eighths); None is a rest.
VERSE = (["C", "Am", "F", "G", "C", "Am", "F/G", "C"], [
    [("E5", 2), ("G5", 2), ("C6", 2), ("G5", 2)],
    [("A5", 3), ("G5", 1), ("E5", 2), ("C5", 2)],
    [("F5", 2), ("A5", 2), ("G5", 1), ("F5", 1), ("E5", 2)],
    [("D5", 2), ("E5", 1), ("F5", 1), ("G5", 4)],
    [("E5", 2), ("G5", 2), ("C6", 2), ("E6", 2)],
    [("C6", 2), ("B5", 1), ("A5", 1), ("E5", 4)],
    [("F5", 2), ("A5", 2), ("G5", 2), ("B5", 2)],
    [("C6", 6), (None, 2)],
])
CHORUS = (["F", "G", "Em", "Am", "F", "G", "C", "G7"], [
    [("A5", 1), ("A5", 1), ("A5", 2), ("C6", 2), ("A5", 2)],
    [("G5", 1), ("G5", 1), ("G5", 2), ("B5", 2), ("D6", 2)],
    [("E6", 2), ("D6", 2), ("B5", 2), ("G5", 2)],
    [("A5", 2), ("C6", 2), ("E6", 4)],
    [("F5", 2), ("A5", 2), ("C6", 2), ("A5", 2)],
    [("G5", 2), ("B5", 2), ("D6", 2), ("B5", 2)],
    [("C6", 3), ("G5", 1), ("E5", 2), ("G5", 2)],
    [("D5", 2), ("F5", 1), ("G5", 1), ("B5", 2), ("D6", 2)],
])
# The bridge is played on the marimba, an octave under the notes written here.
BRIDGE = (["Dm", "G", "Em", "Am", "Dm", "G", "Em", "G7"], [
    [("F5", 2), ("A5", 2), ("D6", 3), ("C6", 1)],
    [("B5", 2), ("G5", 2), ("D5", 4)],
    [("E5", 2), ("G5", 2), ("B5", 3), ("A5", 1)],
    [("C6", 2), ("A5", 2), ("E5", 4)],
    [("F5", 1), ("G5", 1), ("A5", 2), ("D6", 2), ("A5", 2)],
    [("B5", 2), ("D6", 2), ("G5", 4)],
    [("G5", 2), ("B5", 2), ("E6", 2), ("D6", 2)],
    [("D6", 2), ("B5", 1), ("G5", 1), ("F5", 2), ("D5", 2)],
])
INTRO = (["C", "Am", "F", "G"], [[(None, 8)]] * 4)
OUTRO = (["F", "G", "C", "G7"], [
    [("A5", 4), ("C6", 4)],
    [("B5", 4), ("D6", 4)],
    [("C6", 6), (None, 2)],
    [(None, 8)],
])

# (name, chords and melody, lead voice, beat, glockenspiel, bass): the song, in order.
# The lead is "pluck", "marimba" or None; the beat "none", "light", "half" or "full";
# the glockenspiel "arp" (arpeggios), "line" (the melody's notes an octave up) or None;
# the bass "two" (root and fifth, a note a beat) or "walk" (eighths up and down the
# chord), and with the walking bass the chords ring longer, twice a bar.
FORM = [
    ("intro", INTRO, None, "none", "arp", "two"),
    ("verse", VERSE, "pluck", "light", None, "two"),
    ("chorus", CHORUS, "pluck", "full", None, "two"),
    ("bridge", BRIDGE, "marimba", "half", "arp", "two"),
    ("verse", VERSE, "pluck", "full", "line", "walk"),
    ("chorus", CHORUS, "pluck", "full", "arp", "walk"),
    ("outro", OUTRO, "pluck", "light", "arp", "two"),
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

    def _struck(self, kind, f, length, partials, *effects):
        """A struck bar: sine partials that each decay over the note, given as
        (frequency ratio, attack per cent, fall in dB, gain in dB)."""
        def make():
            r = self.r
            tones = [(r.synth(length, "sine", f"{f * ratio:.4f}",
                              *r.envelope(length, rise=rise, depth_db=depth),
                              fx=("fade", "t", "0", f"{length}s", "800s"), stem="partial"), gain)
                     for ratio, rise, depth, gain in partials]
            return r.mix(tones, *effects, stem=kind)
        return self._once((kind, f, length), make)

    def marimba(self, note, length):
        return self._struck("marimba", note_hz(note) / 2, length,
                            [(1, 0.3, 45, 0), (4, 0.2, 90, -14)], "lowpass", "4000")

    def glock(self, note, length):
        return self._struck("glock", note_hz(note), length, [(1, 0.5, 55, 0), (2.76, 0.3, 90, -16)])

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


def chord_at(chords, bar, eighth):
    name = chords[bar]
    if "/" in name:
        first, second = name.split("/")
        return first if eighth < 4 else second
    return name


def up_octave(note):
    return note[:-1] + str(int(note[-1]) + 1)


def song():
    bars = sum(len(part[0]) for _, part, *_ in FORM)
    n = bars * 8 * EIGHTH
    r = Recipe(channels=2)
    v = Voices(r)
    lead, marimba, glock, chords, bass, walk, kick, snare, hat = ([] for _ in range(9))
    bar_no = 0
    for name, (harmony, melody), lead_voice, beat, glock_part, bass_style in FORM:
        last_section = name == FORM[-1][0]
        for bar, tune in enumerate(melody):
            at = bar_no * 8 * EIGHTH
            pos = 0
            for note, length in tune:
                if note and lead_voice == "pluck":
                    lead.append((at + pos * EIGHTH, v.lead(note, length * EIGHTH), length * EIGHTH))
                if note and lead_voice == "marimba":
                    marimba.append((at + pos * EIGHTH, v.marimba(note, length * EIGHTH),
                                    length * EIGHTH))
                if note and glock_part == "line":
                    glock.append((at + pos * EIGHTH, v.glock(up_octave(note), length * EIGHTH),
                                  length * EIGHTH))
                pos += length
            if glock_part == "arp":
                # Up through the chord an octave and two above, one note an eighth.
                for e in range(8):
                    tones = VOICING[chord_at(harmony, bar, e)]
                    note = up_octave(up_octave(tones[[0, 1, 2, 1][e % 4]]))
                    glock.append((at + e * EIGHTH, v.glock(note, EIGHTH), EIGHTH))
            # Short off-beat strums over the plain bass; longer ones over the walking bass.
            strum = 1 if bass_style == "two" else 3
            for e in ((1, 3, 5, 7) if bass_style == "two" else (1, 5)):
                chords.append((at + e * EIGHTH, v.chord(chord_at(harmony, bar, e), strum * EIGHTH),
                               strum * EIGHTH))
            if bass_style == "two":
                for e in (0, 2, 4, 6):
                    root, fifth = BASS[chord_at(harmony, bar, e)]
                    note = root if e in (0, 4) else fifth
                    bass.append((at + e * EIGHTH, v.bass(note, 2 * EIGHTH), 2 * EIGHTH))
            else:
                for e in range(8):
                    root, fifth = BASS[chord_at(harmony, bar, e)]
                    note = [root, fifth, up_octave(root), fifth][e % 4]
                    walk.append((at + e * EIGHTH, v.bass(note, EIGHTH), EIGHTH))
            fill = bar == len(melody) - 1
            kicks = {"none": [], "light": [0, 4], "half": [0],
                     "full": [0, 4] + ([7] if bar % 4 == 3 else [])}[beat]
            snares = {"none": [], "light": [], "half": [4],
                      "full": [2, 6] + ([7] if fill and not last_section else [])}[beat]
            hats = {"none": [], "light": [1, 3, 5, 7], "half": [0, 2, 4, 6],
                    "full": list(range(8))}[beat]
            for e in kicks:
                f, length = v.kick()
                kick.append((at + e * EIGHTH, f, length))
            for e in snares:
                f, length = v.snare()
                snare.append((at + e * EIGHTH, f, length))
            for e in hats:
                f, length = v.hat()
                hat.append((at + e * EIGHTH, f, length))
            bar_no += 1
    # (track, gain dB, left, right)
    voices = [(lead, 0, 1.0, 1.0), (marimba, 4, 0.9, 1.0), (glock, -11, 0.7, 1.0),
              (chords, -6, 1.0, 0.6), (bass, -10, 1.0, 1.0), (walk, -14, 1.0, 1.0),
              (kick, -13, 1.0, 1.0), (snare, -13, 0.85, 0.7), (hat, -18, 0.55, 1.0)]
    stereo = []
    for events, gain, left, right in voices:
        track = r.sequence(n, events, stem="voice")
        stereo.append((r.fx(track, "remix", f"1v{left}", f"1v{right}", stem="pan"), gain))
    mix = r.mix(stereo, stem="song")
    # A gentle bus compressor holds the beat's peaks, so the song can be mastered loud
    # (it plays at a third of full volume) without its drums passing the peak ceiling.
    loop = r.seamless(mix, n, "reverb", "35", "50", "70", "50", "10", "highpass", "35",
                      "gain", "-n", "-6",
                      "compand", "0.01,0.3", "6:-50,-50,-26,-26,-12,-17,0,-12", "0", "-20",
                      "0.01",
                      "compand", "0.0005,0.05", "1:-60,-60,-22,-22,-10,-18,0,-17", "0", "-17",
                      "0.002", stem="final")
    r.encode(r.level(loop, target=MUSIC_LEVEL), "mp3", loop_samples=n)
    return Sound("main and bg.mp3", "every screen: background music, a cheerful tune in "
                 "changing sections (intro, verse, chorus, bridge) with melody, chords, bass "
                 "and a light beat (loop)", r.commands)


def sounds():
    yield song()
