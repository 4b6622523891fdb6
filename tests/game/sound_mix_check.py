#!/usr/bin/env python3
"""Checks the game's sound mix over the built sound files.

  sound_mix_check.py RESOURCES_DIR [--report | --self-test]

Every MP3/M4A the manifest lists is measured after decoding, as the game plays it:
integrated loudness and true peak (ffmpeg's EBU R128 meter), length, the spectral
centroid of the whole file, and for loops the join from the last samples to the first.
Each file must sit in the band of its kind (the table BANDS); the check fails and names
the file and the figure when one has drifted out. --report prints the figures of every
file and always succeeds. --self-test makes drifted copies of a few of the files (louder,
hissing, clicking at the join, cut short, a shorter loop repeated) and fails unless the
check names each drift.

The bands: the music is mastered loud (it plays at a third of full volume) and long,
with sections that change; every effect sits in one loudness band, so no tool shouts
over another (sounds shorter than 0.4 s, too short for the meter, are judged by their
peak); the tools that loop while a finger works keep their energy low in the spectrum
(no hiss) and join without a click; the applause is long, varied and soft.
"""

from __future__ import annotations

import argparse
import json
import math
import re
import subprocess
import sys
import tempfile
from dataclasses import dataclass
from pathlib import Path

import numpy as np

RATE = 44100
MUSIC = "main and bg.mp3"
APPLAUSE = "clap123.m4a"
SHORT = 0.4        # seconds: below this the loudness meter has no full block


@dataclass(frozen=True)
class Band:
    lufs: tuple | None = None          # integrated loudness range, LUFS
    short_peak: tuple | None = None    # true peak range of a sound shorter than SHORT
    true_peak_max: float = -1.0        # dBTP, every file
    min_seconds: float = 0.0
    max_centroid: float | None = None  # Hz
    max_join: float | None = None      # loop join step over the file's typical step
    max_self_similarity: float | None = None  # a loop must not repeat a shorter loop
    max_loudness_swing: float | None = None   # LU between loudest and quietest 3 s


MUSIC_BAND = Band(lufs=(-13.5, -11.0), min_seconds=90.0, max_join=3.0,
                  max_self_similarity=0.85)
EFFECT_BAND = Band(lufs=(-23.0, -19.0), short_peak=(-9.0, -3.0))
TOOL_LOOP_BAND = Band(lufs=(-23.0, -19.0), max_centroid=2500.0, max_join=3.0)
APPLAUSE_BAND = Band(lufs=(-23.0, -19.0), max_centroid=2500.0, max_join=3.0,
                     min_seconds=8.0, max_self_similarity=0.5, max_loudness_swing=8.0)


def band_of(name: str, role: str) -> Band:
    if name == MUSIC:
        return MUSIC_BAND
    if name == APPLAUSE:
        return APPLAUSE_BAND
    return TOOL_LOOP_BAND if "(loop)" in role else EFFECT_BAND


def decode(path: Path):
    """Decoded samples as a (frames, channels) float array."""
    probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "a:0",
                            "-show_entries", "stream=channels", "-of", "json", str(path)],
                           capture_output=True, text=True)
    try:
        channels = int(json.loads(probe.stdout)["streams"][0]["channels"])
    except (ValueError, KeyError, IndexError):
        return None
    r = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", str(path), "-f", "f32le",
                        "-acodec", "pcm_f32le", "-ar", str(RATE), "-"], capture_output=True)
    if r.returncode != 0 or not r.stdout:
        return None
    data = np.frombuffer(r.stdout[: len(r.stdout) // (4 * channels) * 4 * channels],
                         dtype="<f4").astype(np.float64)
    return data.reshape(-1, channels)


def r128(path: Path):
    """Integrated loudness (LUFS) and true peak (dBTP) from ffmpeg's meter."""
    r = subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-i", str(path), "-af",
                        "ebur128=peak=true", "-f", "null", "-"], capture_output=True, text=True)
    summary = r.stderr[r.stderr.rfind("Summary:"):]
    i = re.search(r"I:\s+(-?[\d.]+|-inf)\s+LUFS", summary)
    tp = re.search(r"True peak:\s+Peak:\s+(-?[\d.]+|-inf)\s+dBFS", summary)
    val = lambda m: -math.inf if not m or m.group(1) == "-inf" else float(m.group(1))
    return val(i), val(tp)


def centroid(mono) -> float:
    """Centre of mass of the file's average magnitude spectrum, Hz."""
    n = 4096
    if len(mono) < n:
        mono = np.pad(mono, (0, n - len(mono)))
    frames = np.lib.stride_tricks.sliding_window_view(mono, n)[:: n // 2]
    mag = np.abs(np.fft.rfft(frames * np.hanning(n), axis=1)).mean(axis=0)
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    return float((freqs * mag).sum() / mag.sum()) if mag.sum() > 0 else 0.0


def join_step(mono) -> float:
    """The step from the last sample to the first over the 99th percentile of the
    steps between neighbouring samples inside the file, both after a first difference
    (a slope change shows as a step). Around 1 or below: the join is as smooth as the
    sound itself; a click stands far above."""
    d = np.diff(mono, append=mono[:1])          # the last element is the join
    dd = np.abs(np.diff(d, append=d[:1]))
    typical = np.percentile(dd[:-2], 99)
    join = max(dd[-2], dd[-1])
    return float(join / typical) if typical > 0 else (0.0 if join == 0 else math.inf)


def self_similarity(mono) -> float:
    """Highest circular autocorrelation of the waveform at a lag between 4 s and the
    length less 4 s: 1 when the file is a shorter loop played over and over, well under
    1 when its sections change."""
    x = mono - mono.mean()
    n = len(x)
    ac = np.fft.irfft(np.abs(np.fft.rfft(x)) ** 2, n)
    lo, hi = 4 * RATE, n - 4 * RATE
    if ac[0] <= 0 or hi <= lo:
        return 1.0
    return float((ac[lo:hi] / ac[0]).max())


def loudness_swing(mono) -> float:
    """LU between the loudest and the quietest 3 s stretch (plain RMS, 1 s hops)."""
    win, hop = 3 * RATE, RATE
    levels = [10 * math.log10(max(1e-12, float((mono[k:k + win] ** 2).mean())))
              for k in range(0, len(mono) - win + 1, hop)]
    return max(levels) - min(levels) if levels else 0.0


def measure(path: Path, band: Band) -> dict:
    data = decode(path)
    if data is None or len(data) == 0:
        return {"error": "does not decode"}
    mono = data.mean(axis=1)
    seconds = len(data) / RATE
    lufs, tp = r128(path)
    figures = {"seconds": seconds, "lufs": lufs, "true_peak": tp,
               "centroid": centroid(mono)}
    if band.max_join is not None:
        figures["join"] = join_step(mono)
    if band.max_self_similarity is not None:
        figures["self_similarity"] = self_similarity(mono)
    if band.max_loudness_swing is not None:
        figures["swing"] = loudness_swing(mono)
    return figures


def faults(name: str, band: Band, f: dict) -> list:
    if "error" in f:
        return [f["error"]]
    out = []
    def outside(value, lo_hi):
        return not lo_hi[0] <= value <= lo_hi[1]
    if f["true_peak"] > band.true_peak_max:
        out.append(f"true peak {f['true_peak']:.1f} dBTP above {band.true_peak_max}")
    if f["seconds"] < SHORT and band.short_peak:
        if outside(f["true_peak"], band.short_peak):
            out.append(f"peak {f['true_peak']:.1f} dBTP outside {band.short_peak}")
    elif band.lufs and outside(f["lufs"], band.lufs):
        out.append(f"loudness {f['lufs']:.1f} LUFS outside {band.lufs}")
    if f["seconds"] < band.min_seconds:
        out.append(f"{f['seconds']:.1f} s long, at least {band.min_seconds} s wanted")
    if band.max_centroid is not None and f["centroid"] > band.max_centroid:
        out.append(f"spectral centroid {f['centroid']:.0f} Hz above {band.max_centroid:.0f}")
    if band.max_join is not None and f["join"] > band.max_join:
        out.append(f"the loop's join steps {f['join']:.2f} times the typical step")
    if band.max_self_similarity is not None and f["self_similarity"] > band.max_self_similarity:
        out.append(f"repeats a shorter loop (self-similarity {f['self_similarity']:.2f})")
    if band.max_loudness_swing is not None and f["swing"] > band.max_loudness_swing:
        out.append(f"loudness swings {f['swing']:.1f} LU")
    return out


def sounds_of(folder: Path):
    manifest = folder / "manifest.tsv"
    rows = []
    for line in manifest.read_text().splitlines()[1:]:
        cells = line.split("\t")
        if len(cells) >= 5 and cells[1] == "sound":
            rows.append((cells[0], cells[4]))
    return rows


# (file, what is done to it: sox effects, or a shape of its own; the fault expected)
DRIFTS = [
    (MUSIC, ["gain", "-4"], "loudness"),
    (MUSIC, "repeat 30 s", "repeats a shorter loop"),
    ("Green_Brush.m4a", ["gain", "5"], "loudness"),
    ("Green_Brush.m4a", "hiss", "spectral centroid"),
    ("cavity soumd for teeth.m4a", ["trim", "301s"], "join"),
    ("BtnpressSound.mp3", ["gain", "4"], "peak"),
    (APPLAUSE, ["trim", "0", "3"], "s long"),
]


def self_test(folder: Path) -> int:
    """Every drift in DRIFTS, made from the built file, must be caught by name."""
    roles = dict(sounds_of(folder))
    missed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, change, expected in DRIFTS:
            plain = Path(tmp) / "plain.wav"
            drifted = Path(tmp) / "drifted.wav"
            subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", str(folder / name),
                            "-c:a", "pcm_f32le", str(plain)], check=True)
            if change == "repeat 30 s":
                effects = ["trim", "0", "30", "repeat", "3"]
            elif change == "hiss":
                subprocess.run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1",
                                str(Path(tmp) / "hiss.wav"), "synth", str(len(decode(plain)))
                                + "s", "whitenoise", "gain", "-26"], check=True)
                subprocess.run(["sox", "-V1", "-R", "-m", "-v", "1", str(plain), "-v", "1",
                                str(Path(tmp) / "hiss.wav"), str(drifted)], check=True)
                effects = None
            else:
                effects = change
            if effects is not None:
                subprocess.run(["sox", "-V1", "-R", str(plain), "-e", "floating-point", str(drifted),
                                *effects], check=True)
            band = band_of(name, roles.get(name, ""))
            found = faults(name, band, measure(drifted, band))
            caught = any(expected in f for f in found)
            print(f"{'caught' if caught else 'MISSED'}: {name} {change} -> {found}")
            missed += not caught
    if missed:
        print(f"sound_mix_check: {missed} of {len(DRIFTS)} drifts went unnoticed",
              file=sys.stderr)
        return 1
    print(f"sound_mix_check: all {len(DRIFTS)} drifts caught")
    return 0


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("resources")
    ap.add_argument("--report", action="store_true")
    ap.add_argument("--self-test", action="store_true")
    args = ap.parse_args()
    folder = Path(args.resources)
    if not (folder / "manifest.tsv").is_file():
        print(f"sound_mix_check: no manifest.tsv in {folder}", file=sys.stderr)
        return 1
    rows = sounds_of(folder)
    if not rows:
        print(f"sound_mix_check: the manifest in {folder} lists no sounds", file=sys.stderr)
        return 1
    if args.self_test:
        return self_test(folder)
    failed = 0
    print(f"{'file':34} {'s':>6} {'LUFS':>6} {'dBTP':>6} {'Hz':>6} {'join':>5} "
          f"{'self':>5} {'swing':>5}")
    for name, role in rows:
        band = band_of(name, role)
        f = measure(folder / name, band)
        if "error" not in f:
            opt = lambda k, fmt: format(f[k], fmt) if k in f else "-"
            print(f"{name:34} {f['seconds']:6.2f} {f['lufs']:6.1f} {f['true_peak']:6.1f} "
                  f"{f['centroid']:6.0f} {opt('join', '5.2f'):>5} "
                  f"{opt('self_similarity', '5.2f'):>5} {opt('swing', '5.1f'):>5}")
        problems = faults(name, band, f)
        for p in problems:
            print(f"  FAIL {name}: {p}")
        failed += bool(problems)
    if args.report:
        return 0
    if failed:
        print(f"sound_mix_check: {failed} of {len(rows)} sounds out of their band",
              file=sys.stderr)
        return 1
    print(f"sound_mix_check: all {len(rows)} sounds in their bands")
    return 0


if __name__ == "__main__":
    sys.exit(main())
