#!/usr/bin/env python3
"""Contact sheet of every picture in Resources/: one PNG, a grid of thumbnails on a
checkerboard (so transparency shows), each with its file name and real pixel size under
it. Big pictures are scaled down to the tile; small ones keep their size.

Usage: contact_sheet.py [--resources DIR] [--out FILE] [--tile PX] [--columns N]
Prints the path of the sheet it wrote. DIR defaults to $SPROUT_RESOURCES, else
build/Resources (scripts/run's build folder). Labels are drawn in Andika, by the
path of its font file (fonts-sil-andika, from scripts/setup): a font named by
family alone would need Ghostscript's fonts.
"""

from __future__ import annotations

import argparse
import math
import os
import shutil
import struct
import subprocess
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
FONT = Path("/usr/share/fonts/truetype/andika/Andika-Regular.ttf")


def png_size(path: Path):
    try:
        with open(path, "rb") as f:
            head = f.read(24)
    except OSError:
        return None
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def label_text(name: str, size) -> str:
    # ImageMagick expands % escapes in labels; a literal % is written %%.
    text = f"{name}\n{size[0]} x {size[1]}" if size else f"{name}\n(not a PNG)"
    return text.replace("%", "%%")


def main() -> int:
    ap = argparse.ArgumentParser(description="contact sheet of every picture in Resources/")
    ap.add_argument("--resources", default=os.environ.get("SPROUT_RESOURCES")
                    or str(REPO / "build" / "Resources"))
    ap.add_argument("--out", default=str(REPO / "out" / "contact-sheet.png"))
    ap.add_argument("--tile", type=int, default=160, help="largest thumbnail side, pixels")
    ap.add_argument("--columns", type=int, default=0, help="0: about as wide as tall")
    ap.add_argument("--font", default=str(FONT), help="font file of the labels")
    args = ap.parse_args()

    if not shutil.which("montage"):
        print("contact-sheet: ImageMagick's montage is missing (run scripts/setup)",
              file=sys.stderr)
        return 1
    if not Path(args.font).is_file():
        print(f"contact-sheet: the label font {args.font} is missing (run scripts/setup)",
              file=sys.stderr)
        return 1
    folder = Path(args.resources)
    pictures = sorted(p for p in folder.glob("*.png")
                      if not p.name.startswith(".") and p.is_file()) if folder.is_dir() else []
    if not pictures:
        print(f"contact-sheet: no pictures in {folder} (build the assets first)",
              file=sys.stderr)
        return 1

    columns = args.columns or max(1, math.ceil(math.sqrt(len(pictures) * 1.3)))
    tile = max(16, args.tile)
    out = Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)

    argv = ["montage", "-font", args.font, "-background", "white", "-fill", "#3b2a4a",
            "-pointsize", "11",
            "-title", f"{len(pictures)} pictures in {folder}"]
    for p in pictures:
        # Each picture is laid over a checkerboard of its own size, so transparency shows
        # in the picture and the label below stays on white. "png:" keeps names with odd
        # characters from being read as ImageMagick syntax.
        size = png_size(p)
        w, h = size if size else (tile, tile)
        argv += ["(", "-size", f"{w}x{h}", "pattern:checkerboard", f"png:{p}",
                 "-compose", "over", "-composite", "-set", "label", label_text(p.name, size),
                 ")"]
    # Tile settings come after the pictures: read before them, -geometry would also
    # shrink each picture as it is read, before it meets its checkerboard.
    argv += ["-geometry", f"{tile}x{tile}>+6+6", "-tile", f"{columns}x", "-depth", "8"]
    tmp = out.with_name(out.stem + ".part" + out.suffix)
    argv.append(str(tmp))
    r = subprocess.run(argv, capture_output=True, text=True)
    if r.returncode != 0 or not tmp.exists():
        print(f"contact-sheet: montage failed: {r.stderr.strip()[-800:]}", file=sys.stderr)
        tmp.unlink(missing_ok=True)
        return 1
    os.replace(tmp, out)
    print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
