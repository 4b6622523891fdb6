"""Building blocks for the game's sound recipes.

A recipe is a list of sox and ffmpeg command lines (see art/build.py, Sound). The
`Recipe` class below writes those lines: it names scratch files in "{tmp}", synthesises
tones and noise with sox, mixes and chains them, makes loops seamless, evens out the
loudness and encodes the result to "{out}", followed by a check of the decoded file.

House rules every sound follows:
- 44.1 kHz; effects mono, the music stereo.
- Loops are a whole number of LOOP_BLOCK samples long. That is a whole number of AAC
  frames (1024) and of MP3 frames (1152), so neither encoder pads the end and the decoded
  file is exactly as long as the loop. Their content is periodic in that length: tones sit
  on the loop's frequency grid (`on_grid`), and every filter, reverb and modulation runs
  over three copies of the raw loop of which only the middle one is kept, so the sound at
  the end flows into the start exactly as it flows through the middle (`seamless`).
- One-shots start at once (a tap needs instant feedback) and end in silence.
- Loudness is matched on the integrated loudness of a loudness meter (EBU R128, through
  sounds_tool.py level): every effect at EFFECT_LEVEL, the music louder at MUSIC_LEVEL
  because the game plays it at a third of full volume; sounds shorter than the meter's
  0.4 s block by their true peak. True peaks stay below -1 dBTP after decoding.
"""

from __future__ import annotations

import hashlib
import math
import random
from pathlib import Path

RATE = 44100
LOOP_BLOCK = 9216            # lcm(1024, 1152) samples, about 0.209 s
EFFECT_LEVEL = -21.0         # LUFS, every effect
MUSIC_LEVEL = -12.5          # LUFS; at its play volume of 0.3 it sits near -23 LUFS
SHORT_PEAK = -6.0            # dBTP of a sound too short to be metered
MIX_HEADROOM = -12.0        # every mix is summed this far down, so sums never clip
AAC_WRAP = 2048              # samples of a loop's own ends coded around an M4A loop
CEILING = -2.0               # true peak before encoding; the codec adds a few tenths
TOOL = Path(__file__).resolve().with_name("sounds_tool.py")
FLOAT = ["-e", "floating-point", "-b", "32"]

_NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_hz(name: str) -> float:
    """Equal-tempered frequency of a note name such as "A4", "F#5" or "Bb3"."""
    letter, rest = name[0].upper(), name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + _NOTE[letter] + shift
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def loop_samples(seconds: float) -> int:
    """The loop length closest to `seconds` that is a whole number of blocks."""
    return max(1, round(seconds * RATE / LOOP_BLOCK)) * LOOP_BLOCK


def on_grid(hz: float, samples: int) -> float:
    """The frequency nearest `hz` that makes a whole number of cycles in `samples`."""
    cycles = max(1, round(hz * samples / RATE))
    return cycles * RATE / samples


def db_to_gain(db: float) -> float:
    return 10.0 ** (db / 20.0)


def tool_revision() -> str:
    """Short hash of the level/check tool, part of every recipe so that a change to the
    tool makes the sounds again (the art cache keys on the command text)."""
    return hashlib.sha1(TOOL.read_bytes()).hexdigest()[:12]


def _num(x: float) -> str:
    return f"{x:.6g}"


class Recipe:
    """Collects the command lines of one sound. Every method that makes audio returns
    the scratch file it wrote, so calls nest naturally."""

    def __init__(self, channels: int = 1):
        self.commands: list[list[str]] = []
        self.channels = channels
        self._count = 0
        self._noise: dict[str, str] = {}

    # ---- plumbing -----------------------------------------------------------------
    def _file(self, stem: str) -> str:
        self._count += 1
        return f"{{tmp}}/{self._count:03d}-{stem}.wav"

    def run(self, *argv) -> None:
        self.commands.append([str(a) for a in argv])

    # ---- sources --------------------------------------------------------------------
    def synth(self, samples: int, *args, fx=(), stem: str = "tone") -> str:
        """`sox synth` of exactly `samples` samples (mono), then the effects `fx`."""
        out = self._file(stem)
        self.run("sox", "-R", "-r", RATE, "-c", 1, "-n", *FLOAT, out,
                 "synth", f"{samples}s", *args, *fx)
        return out

    def silence(self, samples: int, channels: int = 1) -> str:
        out = self._file("rest")
        self.run("sox", "-R", "-r", RATE, "-c", channels, "-n", *FLOAT, out,
                 "trim", "0", f"{samples}s")
        return out

    def noise(self, samples: int, colour: str = "white", start: float = 0.0,
              fx=(), stem: str = "noise") -> str:
        """`samples` of noise taken `start` seconds into one long noise take per colour.
        sox's noise is repeatable (-R), so different starts give different noise."""
        if colour not in self._noise:
            src = self._file(f"{colour}-take")
            self.run("sox", "-R", "-r", RATE, "-c", 1, "-n", *FLOAT, src,
                     "synth", "20", f"{colour}noise", "gain", "-6")
            self._noise[colour] = src
        if start * RATE + samples > 20 * RATE:
            raise ValueError("noise: asked past the end of the 20 s take")
        return self.fx(self._noise[colour], "trim", f"{round(start * RATE)}s",
                       f"{samples}s", *fx, stem=stem)

    # ---- processing -------------------------------------------------------------------
    def fx(self, src: str, *effects, stem: str = "fx", channels: int | None = None) -> str:
        out = self._file(stem)
        ch = ["-c", channels] if channels else []
        self.run("sox", "-R", src, *FLOAT, *ch, out, *effects)
        return out

    def mix(self, parts, *effects, stem: str = "mix") -> str:
        """Sum of (file, gain in dB) pairs; shorter inputs are padded with silence. The sum
        is taken MIX_HEADROOM dB down so that it never clips; levelling restores it."""
        out = self._file(stem)
        parts = [(path, gain + MIX_HEADROOM) for path, gain in parts]
        if len(parts) == 1:
            path, db = parts[0]
            self.run("sox", "-R", "-v", _num(db_to_gain(db)), path, *FLOAT, out, *effects)
            return out
        argv = ["sox", "-R", "-m"]
        for path, db in parts:
            argv += ["-v", _num(db_to_gain(db)), path]
        self.run(*argv, *FLOAT, out, *effects)
        return out

    def concat(self, paths, *effects, stem: str = "seq") -> str:
        out = self._file(stem)
        self.run("sox", "-R", *paths, *FLOAT, out, *effects)
        return out

    def sequence(self, samples: int, events, stem: str = "track") -> str:
        """One track of exactly `samples` samples holding each (onset, file, length) event
        at its onset sample, silence between. Events must not overlap nor run past the
        end: a track built this way loops without cutting a sound in two."""
        events = sorted(events, key=lambda e: e[0])
        parts = []
        if not events:
            return self.silence(samples)
        if events[0][0] > 0:
            parts.append(self.silence(events[0][0]))
        for i, (onset, path, length) in enumerate(events):
            nxt = events[i + 1][0] if i + 1 < len(events) else samples
            gap = nxt - onset - length
            if gap < 0:
                raise ValueError(f"sequence: event at {onset} overlaps the next one or the end")
            parts.append(self.fx(path, "pad", "0", f"{gap}s", stem="ev") if gap else path)
        return self.concat(parts, stem=stem)

    def seamless(self, raw: str, samples: int, *effects, shift: int = 0,
                 stem: str = "loop") -> str:
        """Runs `effects` over three copies of the `samples`-long periodic `raw` and keeps
        one period from the middle: filters, reverbs and modulations then wrap around the
        seam. `shift` moves the seam that many samples later into the sound (any period
        of a periodic sound is as good as another; a seam in a busy spot hides best)."""
        if not 0 <= shift < samples:
            raise ValueError("seamless: shift must lie within one period")
        three = self.concat([raw, raw, raw], *effects, stem=stem + "-x3")
        return self.fx(three, "trim", f"{samples + shift}s", f"{samples}s", stem=stem)

    def envelope(self, samples: int, rise: float = 1.0, depth_db: float = 60.0) -> list:
        """synth arguments for an exponential decay over the whole note: a `rise` per cent
        attack then a fall of `depth_db`; cascade after a tone as amplitude modulation."""
        return ["synth", f"{samples}s", "exp", "amod", _num(RATE / samples), "0", "0",
                _num(rise), _num(depth_db / 2.0)]

    # ---- finishing --------------------------------------------------------------------
    def level(self, src: str, target: float = EFFECT_LEVEL) -> str:
        """Gain to the common loudness (`target` LUFS integrated; a sound under 0.4 s to
        SHORT_PEAK dBTP). The true peak never passes CEILING; a sound whose peaks keep
        it more than half a unit under its target fails the build."""
        out = self._file("level")
        self.run("python3", TOOL, "level", src, out, "--target", _num(target),
                 "--short-peak", _num(SHORT_PEAK), "--ceiling", _num(CEILING),
                 "--rev", tool_revision())
        return out

    def _m4a_loop(self, src: str, n: int, aac: list) -> None:
        """AAC codes the first and last frames of a file against silence, which leaves a
        tick at a loop's seam. So the encoder gets the loop with its own last AAC_WRAP
        samples before it and its first AAC_WRAP after it, and the container's edit list
        then starts the stream past the lead-in and ends it after exactly `n` samples:
        the first and last frames are coded with their true neighbours."""
        wrapped = self._file("wrapped")
        self.run("sox", "-R", src, src, src, *FLOAT, wrapped,
                 "trim", f"{n - AAC_WRAP}s", f"{n + 2 * AAC_WRAP}s")
        coded = wrapped[:-4] + ".m4a"
        self.run("ffmpeg", "-nostdin", "-v", "error", "-y", "-i", wrapped, *aac, coded)
        self.run("ffmpeg", "-nostdin", "-v", "error", "-y", "-itsoffset",
                 f"-{AAC_WRAP / RATE:.9f}", "-i", coded, "-c", "copy",
                 "-avoid_negative_ts", "disabled", "-use_editlist", "1",
                 "-movie_timescale", RATE, "-t", f"{n / RATE:.9f}",
                 "-map_metadata", "-1", "-fflags", "+bitexact", "-movflags", "+faststart",
                 "{out}")

    def encode(self, src: str, fmt: str, *, loop_samples: int = 0,
               seconds: tuple = (0.1, 1.5)) -> None:
        """Encodes to {out} and checks the decoded file: peak, channels, rate, and the
        exact length of a loop or the length range of a one-shot."""
        common = ["-ar", RATE, "-ac", self.channels, "-map_metadata", "-1",
                  "-fflags", "+bitexact"]
        if fmt == "mp3":
            # VBR with the LAME/Xing header: decoders that read it trim the encoder's
            # delay and padding, which keeps loops gapless; loops are also coded with
            # their own ends wrapped around them (sounds_tool.py mp3loop).
            codec = [*common, "-c:a", "libmp3lame", "-q:a", 2 if self.channels == 1 else 1,
                     "-id3v2_version", "0", "-write_id3v1", "0"]
            if loop_samples:
                self.run("python3", TOOL, "mp3loop", "--wrap", 1152, "--rev", tool_revision(),
                         src, "{out}", "--", *codec)
            else:
                self.run("ffmpeg", "-nostdin", "-v", "error", "-y", "-i", src, *codec, "{out}")
        elif fmt == "m4a":
            # A movie timescale of the sample rate makes the edit list (and so the stream
            # duration players trim the AAC end padding to) exact to the sample.
            aac = [*common, "-c:a", "aac", "-b:a", "128k" if self.channels == 1 else "192k",
                   "-movie_timescale", RATE, "-movflags", "+faststart"]
            if loop_samples:
                self._m4a_loop(src, loop_samples, aac)
            else:
                self.run("ffmpeg", "-nostdin", "-v", "error", "-y", "-i", src, *aac, "{out}")
        else:
            raise ValueError(f"unknown sound format {fmt}")
        check = ["python3", TOOL, "verify", "{out}", "--channels", self.channels,
                 "--max-peak", "-1.0", "--rev", tool_revision()]
        if loop_samples:
            if fmt == "m4a" and loop_samples % LOOP_BLOCK:
                raise ValueError("an M4A loop must be a whole number of blocks")
            check += ["--loop", loop_samples]
        else:
            check += ["--min", _num(seconds[0]), "--max", _num(seconds[1])]
        self.run(*check)


# ---- tracks shared by several sounds ---------------------------------------------------
def strokes(r, n, count, seed, bright, dark, rise=0.35, fall=0.55):
    """A scrubbing track of `count` back-and-forth strokes filling `n` samples: bursts of
    band-passed noise, alternately brighter and darker, each fading in and out."""
    rnd = random.Random(seed)
    length = n // count
    events = []
    for i in range(count):
        centre = bright if i % 2 == 0 else dark
        centre *= rnd.uniform(0.9, 1.1)
        s = r.noise(length, "white", 0.5 + i * 0.37,
                    fx=("bandpass", f"{centre:.0f}", "0.9q",
                        "fade", "h", f"{int(length * rise)}s", f"{length}s",
                        f"{int(length * fall)}s"), stem="stroke")
        events.append((i * length, s, length))
    return r.sequence(n, events, stem="strokes")


def blips(r, n, per_second, seed, low, high, ms=(35, 60), rise=25, up=True):
    """A track of little bubble chirps at random moments: sines sliding between `low`
    and `high` Hz, each with its own short decay."""
    rnd = random.Random(seed)
    events, t = [], int(rnd.uniform(0.02, 0.2) * RATE)
    while True:
        length = int(rnd.uniform(*ms) / 1000 * RATE)
        if t + length >= n:
            break
        a = rnd.uniform(low, (low + high) / 2)
        b = a * rnd.uniform(1.5, 2.4)
        sweep = f"{a:.0f}/{b:.0f}" if up else f"{b:.0f}/{a:.0f}"
        blip = r.synth(length, "sine", sweep, *r.envelope(length, rise=rise, depth_db=50),
                       fx=("fade", "t", "0", f"{length}s", "40s"), stem="blip")
        events.append((t, blip, length))
        t += length + int(rnd.expovariate(per_second) * RATE) + 200
    return r.sequence(n, events, stem="blips")
