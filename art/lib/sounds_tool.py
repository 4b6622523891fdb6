#!/usr/bin/env python3
"""Level matching and checks for the game's sounds (used by the recipes in art/sounds).

  sounds_tool.py level IN OUT --target LUFS --short-peak DB --ceiling DBTP [--limited]
      Applies one gain so that the integrated loudness of IN (EBU R128, ffmpeg's meter)
      is LUFS; a sound shorter than 0.4 s, too short for the meter, gets its true peak
      to --short-peak instead. The true peak never passes the ceiling: when it would,
      the level falls short of the target, and a shortfall of more than 0.5 LU fails
      (the recipe must tame its peaks first) unless --limited allows it. Refuses input
      that already clipped.
  sounds_tool.py verify FILE --channels N --max-peak DB (--loop SAMPLES | --min S --max S)
      Decodes FILE with ffmpeg and fails (exit 1, reason on stderr) when the file is not
      44.1 kHz with N channels, peaks above DB, or when a loop is not exactly SAMPLES
      long, clicks at its seam or fades to silence at an end, or when a one-shot is out of
      its length range, starts late or does not end in silence.
  sounds_tool.py report RESOURCES_DIR
      A table of every MP3/M4A in the folder: channels, length, peak, RMS, and for the
      loops (role text in manifest.tsv says "loop") the seam and end figures.
"""

from __future__ import annotations

import argparse
import json
import math
import re
import subprocess
import sys
import tempfile
from array import array
from pathlib import Path

RATE = 44100
SHORT = 0.4          # seconds: below this the loudness meter has no full 400 ms block


def sox_stats(path: str, effects=()) -> dict:
    r = subprocess.run(["sox", path, "-n", *effects, "stats"], capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"sounds_tool: sox stats failed on {path}: {r.stderr.strip()}")
    stats = {}
    for line in r.stderr.splitlines():
        m = re.match(r"^(\S.*?)\s{2,}(\S+)", line)
        if m:
            try:
                stats[m.group(1).strip()] = float(m.group(2))
            except ValueError:
                pass
    return stats


def r128(path: str):
    """Integrated loudness (LUFS) and true peak (dBTP) of a file, from ffmpeg's meter."""
    r = subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-i", path, "-af",
                        "ebur128=peak=true", "-f", "null", "-"], capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"sounds_tool: ffmpeg's loudness meter failed on {path}: "
                         f"{r.stderr.strip()[-400:]}")
    summary = r.stderr[r.stderr.rfind("Summary:"):]
    found = [re.search(pattern, summary) for pattern in
             (r"I:\s+(-?[\d.]+|-inf)\s+LUFS", r"True peak:\s+Peak:\s+(-?[\d.]+|-inf)\s+dBFS")]
    return tuple(-math.inf if not m or m.group(1) == "-inf" else float(m.group(1))
                 for m in found)


def cmd_level(args) -> int:
    plain = sox_stats(args.src)
    if plain.get("Pk lev dB", -math.inf) > -0.01:
        print(f"sounds_tool: {args.src} reaches 0 dBFS before levelling (clipped upstream)",
              file=sys.stderr)
        return 1
    seconds = plain.get("Length s", 0.0)
    lufs, true_peak = r128(args.src)
    short = seconds < SHORT
    if not math.isfinite(true_peak) or (not short and not math.isfinite(lufs)):
        print(f"sounds_tool: {args.src} is silent", file=sys.stderr)
        return 1
    if short:
        gain = args.short_peak - true_peak
    else:
        gain = min(args.target - lufs, args.ceiling - true_peak)
        shortfall = args.target - (lufs + gain)
        if shortfall > 0.5 and not args.limited:
            print(f"sounds_tool: {args.src} reaches only {lufs + gain:.1f} LUFS of "
                  f"{args.target:.1f} under the {args.ceiling} dBTP ceiling (peak to "
                  f"loudness {true_peak - lufs:.1f} dB): tame its peaks", file=sys.stderr)
            return 1
    r = subprocess.run(["sox", "-R", args.src, "-e", "floating-point", "-b", "32", args.dst,
                        "gain", f"{gain:.3f}"], capture_output=True, text=True)
    if r.returncode != 0:
        print(f"sounds_tool: gain failed: {r.stderr.strip()}", file=sys.stderr)
        return 1
    return 0


MP3_KBPS = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0]


def crc16(data: bytes) -> int:
    """CRC-16 (polynomial 0x8005, reflected, as in the LAME tag)."""
    c = 0
    for x in data:
        c ^= x
        for _ in range(8):
            c = (c >> 1) ^ 0xA001 if c & 1 else c >> 1
    return c


def patch_lame_tag(data: bytearray, more_delay: int, more_padding: int) -> None:
    """Adds to the encoder delay and padding counts of the LAME tag in the first frame
    (the counts a gapless decoder trims from the start and the end) and renews the
    tag's CRC."""
    if len(data) < 4 or data[0] != 0xFF or (data[1] & 0xE0) != 0xE0:
        raise ValueError("the file does not start with an MP3 frame")
    if (data[1] >> 3) & 3 != 3 or (data[1] >> 1) & 3 != 1:
        raise ValueError("not an MPEG-1 layer III frame")
    kbps = MP3_KBPS[data[2] >> 4]
    frame_len = 144000 * kbps // RATE + ((data[2] >> 1) & 1)
    mono = (data[3] >> 6) == 3
    xing = 4 + (17 if mono else 32)
    if data[xing:xing + 4] not in (b"Xing", b"Info"):
        raise ValueError("the first frame has no Xing/Info header")
    flags = int.from_bytes(data[xing + 4:xing + 8], "big")
    tag = xing + 8 + sum(n for bit, n in ((1, 4), (2, 4), (4, 100), (8, 4)) if flags & bit)
    if tag + 36 > frame_len:
        raise ValueError("the first frame has no LAME tag")
    v = int.from_bytes(data[tag + 21:tag + 24], "big")
    delay, padding = (v >> 12) + more_delay, (v & 0xFFF) + more_padding
    if delay > 0xFFF or padding > 0xFFF:
        raise ValueError(f"delay {delay} or padding {padding} does not fit the LAME tag")
    data[tag + 21:tag + 24] = ((delay << 12) | padding).to_bytes(3, "big")
    # The CRC covers the first 190 bytes of the frame (zero past its end), CRC field 0.
    frame = bytearray(data[:min(frame_len, 190)]) + bytes(max(0, 190 - frame_len))
    frame[tag + 34:tag + 36] = b"\0\0"
    data[tag + 34:tag + 36] = crc16(frame[:190]).to_bytes(2, "big")


def cmd_mp3loop(args) -> int:
    """Encodes a loop to MP3 so that its seam survives the codec: the encoder gets the
    loop's last `wrap` samples before it and its first `wrap` samples after it, so the
    first and last frames are coded with their true neighbours; the LAME tag then tells
    the decoder to drop exactly those extra samples again."""
    w = args.wrap
    encoder = args.encoder[1:] if args.encoder[:1] == ["--"] else args.encoder
    with tempfile.TemporaryDirectory() as tmp:
        wrapped = str(Path(tmp) / "wrapped.wav")
        n = int(subprocess.run(["soxi", "-s", args.src], capture_output=True,
                               text=True).stdout.strip() or 0)
        if n <= 2 * w:
            print("sounds_tool: mp3loop: the loop is shorter than its wrap", file=sys.stderr)
            return 1
        r = subprocess.run(["sox", "-R", args.src, args.src, args.src, "-e", "floating-point",
                            "-b", "32", wrapped, "trim", f"{n - w}s", f"{n + 2 * w}s"],
                           capture_output=True, text=True)
        if r.returncode != 0:
            print(f"sounds_tool: mp3loop: {r.stderr.strip()}", file=sys.stderr)
            return 1
        r = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-i", wrapped,
                            *encoder, args.dst], capture_output=True, text=True)
        if r.returncode != 0:
            print(f"sounds_tool: mp3loop: ffmpeg: {r.stderr.strip()}", file=sys.stderr)
            return 1
    data = bytearray(Path(args.dst).read_bytes())
    try:
        patch_lame_tag(data, w, w)
    except ValueError as e:
        print(f"sounds_tool: mp3loop: {e}", file=sys.stderr)
        return 1
    Path(args.dst).write_bytes(bytes(data))
    return 0


def probe(path: str):
    r = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                        "stream=sample_rate,channels", "-of", "json", path],
                       capture_output=True, text=True)
    try:
        s = json.loads(r.stdout)["streams"][0]
        return int(s["sample_rate"]), int(s["channels"])
    except (ValueError, KeyError, IndexError):
        return 0, 0


def stream_samples(path: str) -> int:
    """The audio stream's duration as the container states it, in samples (0 if none)."""
    r = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                        "stream=duration_ts,time_base", "-of", "json", path],
                       capture_output=True, text=True)
    try:
        s = json.loads(r.stdout)["streams"][0]
        num, den = (int(x) for x in s["time_base"].split("/"))
        return round(int(s["duration_ts"]) * num * RATE / den)
    except (ValueError, KeyError, IndexError, ZeroDivisionError):
        return 0


def decode(path: str):
    """Decoded samples as floats (interleaved), sample rate and channel count."""
    rate, channels = probe(path)
    r = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "f32le",
                        "-acodec", "pcm_f32le", "-"], capture_output=True)
    if r.returncode != 0 or channels == 0:
        return None, rate, channels
    data = array("f")
    data.frombytes(r.stdout[: len(r.stdout) // 4 * 4])
    if sys.byteorder != "little":
        data.byteswap()
    return data, rate, channels


def to_mono(data, channels):
    if channels == 1:
        return data
    frames = len(data) // channels
    return array("f", (sum(data[i * channels + c] for c in range(channels)) / channels
                       for i in range(frames)))


def db(x: float) -> float:
    return 20.0 * math.log10(x) if x > 0 else -math.inf


def rms(seq) -> float:
    n = len(seq)
    return math.sqrt(math.fsum(v * v for v in seq) / n) if n else 0.0


def seam_figures(mono):
    """How the loop's seam compares with the rest: the high-frequency energy (second
    difference) of a 256-sample window across the seam, over the 95th percentile of the
    same figure for every window inside the file. Around 1 or below: no click."""
    n = len(mono)
    w = 256
    if n < 8 * w:
        return math.inf
    hf = array("f", (mono[i] - 2.0 * mono[i - 1] + mono[i - 2] for i in range(n)))  # wraps
    windows = sorted(rms(hf[k:k + w]) for k in range(w, n - w, w))
    p95 = windows[int(0.95 * (len(windows) - 1))]
    seam = rms(array("f", list(hf[n - w // 2:]) + list(hf[: w // 2 + 2])))
    return seam / p95 if p95 > 0 else (0.0 if seam == 0 else math.inf)


def end_figures(mono):
    """dB of the first and last 50 ms relative to the whole loop."""
    whole = rms(mono)
    k = int(0.05 * RATE)
    return db(rms(mono[:k]) / whole), db(rms(mono[-k:]) / whole)


def cmd_verify(args) -> int:
    data, rate, channels = decode(args.file)
    errors = []
    if data is None or not data:
        print(f"sounds_tool: {args.file} does not decode", file=sys.stderr)
        return 1
    if rate != RATE:
        errors.append(f"sample rate {rate}, expected {RATE}")
    if channels != args.channels:
        errors.append(f"{channels} channels, expected {args.channels}")
    frames = len(data) // channels
    peak = db(max(max(data), -min(data)))
    if peak > args.max_peak:
        errors.append(f"peak {peak:.2f} dBFS above {args.max_peak} dBFS")
    if args.file.endswith(".m4a") and stream_samples(args.file) != frames:
        # Players trim AAC's end padding to the stated duration: it must be exact.
        errors.append(f"the container says {stream_samples(args.file)} samples, "
                      f"it decodes to {frames}")
    mono = to_mono(data, channels)
    if args.loop:
        if frames != args.loop:
            errors.append(f"decodes to {frames} samples, the loop is {args.loop}")
        seam = seam_figures(mono)
        if seam > 2.0:
            errors.append(f"clicks at the loop seam (seam/typical {seam:.2f})")
        head, tail = end_figures(mono)
        if head < -12 or tail < -12:
            errors.append(f"fades at an end (start {head:.1f} dB, end {tail:.1f} dB)")
    else:
        seconds = frames / RATE
        if not args.min <= seconds <= args.max:
            errors.append(f"{seconds:.3f} s long, expected {args.min}..{args.max} s")
        onset = next((i for i, v in enumerate(mono) if abs(v) > 0.01), frames)
        if onset > 0.01 * RATE:
            errors.append(f"starts {onset / RATE * 1000:.0f} ms late")
        last = db(rms(mono[-int(0.01 * RATE):]))
        if last > -45:
            errors.append(f"does not end in silence (last 10 ms at {last:.1f} dBFS)")
    if errors:
        print(f"sounds_tool: {args.file}: " + "; ".join(errors), file=sys.stderr)
        return 1
    return 0


def cmd_report(args) -> int:
    folder = Path(args.folder)
    roles = {}
    manifest = folder / "manifest.tsv"
    if manifest.exists():
        for line in manifest.read_text().splitlines()[1:]:
            cells = line.split("\t")
            if len(cells) >= 5:
                roles[cells[0]] = cells[4]
    files = sorted(p for p in folder.iterdir() if p.suffix in (".mp3", ".m4a"))
    print(f"{'file':34} ch  length    peak     RMS  RMS50ms  seam  start/end dB")
    for p in files:
        data, rate, channels = decode(str(p))
        if not data:
            print(f"{p.name:34} does not decode")
            continue
        frames = len(data) // channels
        peak = db(max(max(data), -min(data)))
        mono = to_mono(data, channels)
        short = max(rms(mono[k:k + 2205]) for k in range(0, max(1, frames - 2205), 1102))
        line = (f"{p.name:34} {channels}  {frames / rate:6.3f}s {peak:6.2f} "
                f"{db(rms(data)):7.2f} {db(short):7.2f}")
        if "loop" in roles.get(p.name, ""):
            head, tail = end_figures(mono)
            line += f"  {seam_figures(mono):5.2f}  {head:5.1f}/{tail:5.1f}"
        print(line)
    return 0


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = ap.add_subparsers(dest="cmd", required=True)
    lv = sub.add_parser("level")
    lv.add_argument("src")
    lv.add_argument("dst")
    lv.add_argument("--target", type=float, required=True)
    lv.add_argument("--short-peak", type=float, required=True)
    lv.add_argument("--ceiling", type=float, default=-2.0)
    lv.add_argument("--limited", action="store_true")
    lv.add_argument("--rev", default="")
    vf = sub.add_parser("verify")
    vf.add_argument("file")
    vf.add_argument("--channels", type=int, default=1)
    vf.add_argument("--max-peak", type=float, default=-1.0)
    vf.add_argument("--loop", type=int, default=0)
    vf.add_argument("--min", type=float, default=0.1)
    vf.add_argument("--max", type=float, default=1.5)
    vf.add_argument("--rev", default="")
    ml = sub.add_parser("mp3loop")
    ml.add_argument("src")
    ml.add_argument("dst")
    ml.add_argument("--wrap", type=int, default=1152)
    ml.add_argument("--rev", default="")
    ml.add_argument("encoder", nargs=argparse.REMAINDER)
    rp = sub.add_parser("report")
    rp.add_argument("folder")
    args = ap.parse_args()
    return {"level": cmd_level, "verify": cmd_verify, "mp3loop": cmd_mp3loop,
            "report": cmd_report}[args.cmd](args)


if __name__ == "__main__":
    sys.exit(main())
