#!/usr/bin/env python3
"""Builds Resources/ from the text sources in art/.

Sources are "makers": Python modules in art/pictures, art/sounds and art/particles.
Each maker exposes one function that yields assets:

  pictures/*.py  def pictures(): yield Picture(name, width, height, role, svg_text)
  sounds/*.py    def sounds():   yield Sound(name, role, commands)
  particles/*.py def particles(): yield Particle(name, role, plist_text)

Plain `pictures/<name>.svg` files are pictures too (size from the svg's width and
height). The output is cached: an asset whose source text (and tool version) is
unchanged is not made again. Resources/manifest.tsv lists every file with its
pixel size and role.

Every picture is made twice: at its size, and at twice its size into the sharp set
(Resources/2x/, same file names) that dense screens load. Sounds and particle files
are one set for both.

Then each screen's pictures are packed into atlas pages (atlas.py, the sheets in
sheets.py), for each set: Resources/atlas/SHEET-N.png and Resources/2x/atlas/SHEET-N.png.
The manifest lists the pages (kind "atlas") and, for every picture on a page, where it
is: the page, its rectangle there (x, y, w, h), where that rectangle lies in the
picture (left, top; the rest is transparent) and whether the picture is opaque
everywhere. The game names pictures by their files; the engine draws them from the
pages. Without Python's imaging library (python3-pil) no page is made and every
picture is drawn from its own file.

A file this script made earlier whose asset is no longer made is removed, so
the folder holds what the manifest lists and nothing more.

Usage: build.py [--out DIR] [--jobs N] [--only SUBSTRING] [--list | --names]
(--list: kind, name, size and role of every asset; --names: file names only)
(the build runs it with --out BUILD_FOLDER/Resources; by hand the default is
build/Resources, scripts/run's build folder)
"""

from __future__ import annotations

import argparse
import concurrent.futures as cf
import hashlib
import importlib.util
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

ART = Path(__file__).resolve().parent
sys.path.insert(0, str(ART / "lib"))
sys.path.insert(0, str(ART))

CACHE_VERSION = "1"
ATLAS_VERSION = "1"


@dataclass
class Picture:
    name: str
    width: int
    height: int
    role: str
    svg: str
    kind: str = "picture"

    def key(self) -> str:
        return f"{self.width}x{self.height}\n{self.svg}"


@dataclass
class Sound:
    """`commands` are argument lists run in order; "{out}" is the file to write,
    "{tmp}" a scratch directory shared by the commands of this sound."""
    name: str
    role: str
    commands: list
    kind: str = "sound"
    width: int = 0
    height: int = 0

    def key(self) -> str:
        return json.dumps(self.commands)


@dataclass
class Particle:
    name: str
    role: str
    plist: str
    kind: str = "particle"
    width: int = 0
    height: int = 0

    def key(self) -> str:
        return self.plist


def load_module(path: Path):
    module_spec = importlib.util.spec_from_file_location(f"art_{path.parent.name}_{path.stem}", path)
    mod = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(mod)
    return mod


SVG_SIZE = re.compile(r'<svg[^>]*?\bwidth="(\d+)(?:px)?"[^>]*?\bheight="(\d+)(?:px)?"', re.S)


def collect():
    assets = []
    for folder, fn in (("pictures", "pictures"), ("sounds", "sounds"), ("particles", "particles")):
        for path in sorted((ART / folder).glob("*.py")):
            if path.name.startswith("_"):
                continue
            mod = load_module(path)
            maker = getattr(mod, fn, None)
            if maker is None:
                continue
            for a in maker():
                a.source = str(path.relative_to(ART))
                assets.append(a)
    for path in sorted((ART / "pictures").glob("*.svg")):
        text = path.read_text()
        m = SVG_SIZE.search(text)
        if not m:
            sys.exit(f"art: {path.name}: the <svg> element needs width and height")
        role_m = re.search(r"<title>(.*?)</title>", text, re.S)
        p = Picture(path.stem + ".png", int(m.group(1)), int(m.group(2)),
                    role_m.group(1).strip() if role_m else "picture", text)
        p.source = str(path.relative_to(ART))
        assets.append(p)
    seen = {}
    for a in assets:
        if a.name in seen:
            sys.exit(f"art: {a.name} is made twice ({seen[a.name]} and {a.source})")
        seen[a.name] = a.source
    return assets


SHARP_FOLDER = "2x/"


def sharp_twin(p: Picture) -> Picture:
    """The same picture at twice the pixels, for the sharp set."""
    twin = Picture(SHARP_FOLDER + p.name, p.width * 2, p.height * 2,
                   f"{p.role} (sharp set: twice the pixels)", p.svg)
    twin.source = p.source
    return twin


def with_sharp_set(assets):
    return assets + [sharp_twin(a) for a in assets if a.kind == "picture"]


def tool_version(cmd):
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=20).stdout
        return out.splitlines()[0] if out else ""
    except (OSError, subprocess.SubprocessError):
        return ""


def png_size(path: Path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def make_picture(a: Picture, out: Path):
    with tempfile.TemporaryDirectory() as tmp:
        svg = Path(tmp) / "in.svg"
        svg.write_text(a.svg)
        png = Path(tmp) / "out.png"
        r = subprocess.run(["rsvg-convert", "-w", str(a.width), "-h", str(a.height),
                            "-f", "png", "-o", str(png), str(svg)],
                           capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError(f"rsvg-convert failed: {r.stderr.strip()}")
        size = png_size(png)
        if size != (a.width, a.height):
            raise RuntimeError(f"rendered {size}, expected {(a.width, a.height)}")
        shutil.move(str(png), str(out))


def make_sound(a: Sound, out: Path):
    with tempfile.TemporaryDirectory() as tmp:
        ext = out.suffix
        target = Path(tmp) / ("final" + ext)
        for cmd in a.commands:
            argv = [c.replace("{out}", str(target)).replace("{tmp}", tmp) for c in cmd]
            r = subprocess.run(argv, capture_output=True, text=True)
            if r.returncode != 0:
                raise RuntimeError(f"{argv[0]} failed: {r.stderr.strip()[-800:]}")
        if not target.exists():
            raise RuntimeError("the recipe wrote no {out}")
        shutil.move(str(target), str(out))


def make_particle(a: Particle, out: Path):
    out.write_text(a.plist)


MAKERS = {"picture": make_picture, "sound": make_sound, "particle": make_particle}


def build_one(a, out_dir: Path, tools: str):
    out = out_dir / a.name
    out.parent.mkdir(parents=True, exist_ok=True)
    tmp_out = out_dir / (".part-" + hashlib.sha1(a.name.encode()).hexdigest() + out.suffix)
    MAKERS[a.kind](a, tmp_out)
    os.replace(tmp_out, out)
    return a.name


def make_atlases(out_dir: Path, assets, cache, jobs):
    """Packs every sheet of both sets into pages. Returns {picture name: Placement}
    and the pages as (file name, width, height, role), or None without PIL."""
    try:
        from PIL import Image
    except ImportError:
        print("art: no atlas pages (Python's imaging library, python3-pil, is missing): "
              "every picture is drawn from its own file", flush=True)
        return None
    import atlas
    import sheets

    pictures = {a.name for a in assets if a.kind == "picture"}
    one_x = sorted(n for n in pictures if not n.startswith(SHARP_FOLDER))
    members = sheets.members(one_x)
    state_path = out_dir / ".atlas-cache.json"
    try:
        state = json.loads(state_path.read_text())
    except (OSError, ValueError):
        state = {}

    jobs_list = []
    for prefix in ("", SHARP_FOLDER):
        for sheet, names in members.items():
            # The new-page marks hold for the sharp set's larger pages only.
            names = [n if n == sheets.NEW_PAGE else prefix + n for n in names if prefix or n != sheets.NEW_PAGE]
            h = hashlib.sha256((ATLAS_VERSION + sheet + prefix).encode())
            h.update(Path(atlas.__file__).read_bytes())
            for n in names:
                h.update(f"{n}={cache.get(n, '')}\n".encode())
            jobs_list.append((prefix + "atlas/" + sheet, names, h.hexdigest()))

    def run(job):
        key, names, digest = job
        old = state.get(key)
        if old and old.get("digest") == digest and all((out_dir / p[0]).exists() for p in old["pages"]):
            return key, old
        images = []
        for n in names:
            if n == sheets.NEW_PAGE:
                images.append(None)
                continue
            with Image.open(out_dir / n) as im:
                images.append((n, im.convert("RGBA")))
        placements, pages = atlas.pack(key, images, lambda i: f"{key}-{i}.png")
        written = []
        for fname, img in pages:
            target = out_dir / fname
            target.parent.mkdir(parents=True, exist_ok=True)
            tmp = target.with_name(".part-" + target.name)
            img.save(tmp, format="PNG")
            os.replace(tmp, target)
            written.append((fname, img.width, img.height))
        return key, {"digest": digest, "pages": written,
                     "placements": [vars(p) for p in placements]}

    with cf.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        results = dict(pool.map(run, jobs_list))

    # Pages of a sheet that now has fewer, or of a sheet gone.
    keep = {p[0] for r in results.values() for p in r["pages"]}
    for prefix in ("", SHARP_FOLDER):
        folder = out_dir / prefix / "atlas"
        if folder.is_dir():
            for f in folder.iterdir():
                if f.is_file() and (prefix + "atlas/" + f.name) not in keep:
                    f.unlink()
    tmp = state_path.with_suffix(".tmp")
    tmp.write_text(json.dumps(results, indent=0, sort_keys=True))
    os.replace(tmp, state_path)

    where, pages = {}, []
    for key, r in results.items():
        sheet = key.split("/")[-1]
        sharp = key.startswith(SHARP_FOLDER)
        for i, (fname, w, h) in enumerate(r["pages"]):
            pages.append((fname, w, h, f"atlas page {i + 1} of {len(r['pages'])} of the {sheet} sheet"
                          + (" (sharp set)" if sharp else "")))
        for p in r["placements"]:
            where.setdefault(p["name"], []).append(atlas.Placement(**p))
    return where, pages


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=str(ART.parent / "build" / "Resources"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", default="")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--names", action="store_true")
    args = ap.parse_args()

    assets = with_sharp_set(collect())
    if args.list or args.names:
        for a in assets:
            print(a.name if args.names else f"{a.kind}\t{a.name}\t{a.width}x{a.height}\t{a.role}")
        return 0

    out_dir = Path(args.out)
    out_dir.mkdir(parents=True, exist_ok=True)
    cache_path = out_dir / ".art-cache.json"
    try:
        cache = json.loads(cache_path.read_text())
    except (OSError, ValueError):
        cache = {}

    tools = {
        "picture": tool_version(["rsvg-convert", "--version"]),
        "sound": tool_version(["ffmpeg", "-version"]) + tool_version(["sox", "--version"]),
        "particle": "",
    }

    def digest(a):
        h = hashlib.sha256()
        h.update(CACHE_VERSION.encode())
        h.update(tools[a.kind].encode())
        h.update(a.key().encode())
        return h.hexdigest()

    todo = []
    for a in assets:
        if args.only and args.only not in a.name:
            continue
        d = digest(a)
        if cache.get(a.name) == d and (out_dir / a.name).exists():
            continue
        todo.append((a, d))

    # Files made before whose asset is gone (renamed or removed at its source).
    # Only plain names in this folder: the cache file is data, not a path list.
    stale = [] if args.only else sorted(set(cache) - {a.name for a in assets})
    for name in stale:
        if "/" not in name and not name.startswith("."):
            (out_dir / name).unlink(missing_ok=True)
        del cache[name]

    failures = []
    if todo or stale:
        print(f"art: making {len(todo)} of {len(assets)} assets"
              + (f", removing {len(stale)} no longer made" if stale else ""), flush=True)
        with cf.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            futs = {pool.submit(build_one, a, out_dir, tools[a.kind]): (a, d) for a, d in todo}
            for fut in cf.as_completed(futs):
                a, d = futs[fut]
                try:
                    fut.result()
                    cache[a.name] = d
                except Exception as e:  # noqa: BLE001 - report every failing asset
                    failures.append(f"{a.name} ({a.source}): {e}")
        tmp = cache_path.with_suffix(".tmp")
        tmp.write_text(json.dumps(cache, indent=0, sort_keys=True))
        os.replace(tmp, cache_path)

    layout = None if failures or args.only else make_atlases(out_dir, assets, cache, args.jobs)
    where, pages = layout if layout else ({}, [])

    # A picture on several sheets has a row for each; one on none (or any
    # other asset) has its atlas cells empty.
    manifest = ["name\tkind\twidth\theight\trole\tatlas\tx\ty\tw\th\tleft\ttop\topaque"]
    rows = [(a.name, a.kind, a.width, a.height, a.role) for a in assets]
    rows += [(fname, "atlas", w, h, role) for fname, w, h, role in pages]
    for name, kind, width, height, role in sorted(rows):
        places = where.get(name) or [None]
        for p in places:
            cells = [""] * 8
            if p is not None:
                cells = [p.page or "-", p.x, p.y, p.w, p.h, p.left, p.top, int(p.opaque)]
            manifest.append("\t".join(str(c) for c in [name, kind, width, height, role] + cells))
    mtmp = out_dir / "manifest.tsv.tmp"
    mtmp.write_text("\n".join(manifest) + "\n")
    os.replace(mtmp, out_dir / "manifest.tsv")

    if failures:
        for f in failures:
            print("art: FAILED " + f, file=sys.stderr)
        return 1
    print(f"art: {len(assets)} assets up to date in {out_dir}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
