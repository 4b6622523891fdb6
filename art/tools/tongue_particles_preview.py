#!/usr/bin/env python3
"""Preview a particle file: simulate its emitter and draw a strip of moments.

  tongue_particles_preview.py RES_DIR NAME.plist OUT.png [--at X,Y] [--bg PICTURE.png]
                              [--times 0.1,0.3,...] [--crop W,H]

RES_DIR holds the built pictures (the texture is read from there). The emitter stands at
design point --at (y up) over --bg (a picture of RES_DIR, default a plain grey). The
simulation is the usual gravity emitter: rate = maxParticles / particleLifespan, each
particle gets start values +- their variances, flies with gravity, changes size, colour
and rotation linearly over its life. Additive files (destination blend 1) are drawn
with a "screen" blend. Also prints how many particles were given out and how long the
system lives, so a burst's length can be checked by number.
"""

from __future__ import annotations

import argparse
import base64
import math
import plistlib
import random
import subprocess
import sys
import tempfile
from pathlib import Path

DT = 1.0 / 60.0


def simulate(p: dict, until: float, seed: int = 7):
    rnd = random.Random(seed)
    var = lambda: rnd.uniform(-1.0, 1.0)  # noqa: E731
    maxp = int(p["maxParticles"])
    life0 = float(p["particleLifespan"])
    rate = maxp / life0
    duration = float(p["duration"])
    parts, counter, t, given, last_alive = [], 0.0, 0.0, 0, 0.0
    snaps = {}
    times = sorted(until)
    while t <= times[-1] + 1e-9:
        active = duration == -1 or t < duration
        if active:
            counter += DT
            while len(parts) < maxp and counter > 1.0 / rate:
                counter -= 1.0 / rate
                life = max(0.0, life0 + float(p["particleLifespanVariance"]) * var())
                ang = math.radians(float(p["angle"]) + float(p["angleVariance"]) * var())
                spd = float(p["speed"]) + float(p["speedVariance"]) * var()
                s0 = max(0.0, float(p["startParticleSize"]) +
                         float(p["startParticleSizeVariance"]) * var())
                s1 = float(p["finishParticleSize"])
                s1 = s0 if s1 == -1 else max(0.0, s1 + float(p["finishParticleSizeVariance"]) * var())
                c0 = [min(1, max(0, p["startColor" + ch] + p["startColorVariance" + ch] * var()))
                      for ch in ("Red", "Green", "Blue", "Alpha")]
                c1 = [min(1, max(0, p["finishColor" + ch] + p["finishColorVariance" + ch] * var()))
                      for ch in ("Red", "Green", "Blue", "Alpha")]
                r0 = float(p["rotationStart"]) + float(p["rotationStartVariance"]) * var()
                r1 = float(p["rotationEnd"]) + float(p["rotationEndVariance"]) * var()
                x = float(p["sourcePositionVariancex"]) * var()
                y = float(p["sourcePositionVariancey"]) * var()
                parts.append(dict(x=x, y=y, vx=math.cos(ang) * spd, vy=math.sin(ang) * spd,
                                  life=life, age=0.0, s0=s0, s1=s1, c0=c0, c1=c1, r0=r0, r1=r1))
                given += 1
        for q in parts:
            q["vx"] += float(p["gravityx"]) * DT
            q["vy"] += float(p["gravityy"]) * DT
            q["x"] += q["vx"] * DT
            q["y"] += q["vy"] * DT
            q["age"] += DT
        parts = [q for q in parts if q["age"] < q["life"]]
        if parts:
            last_alive = t
        t += DT
        for want in times:
            if want not in snaps and t >= want:
                snaps[want] = [dict(q) for q in parts]
    return snaps, given, last_alive


def draw(snaps, times, p, tex: Path, at, bg: Path | None, crop):
    tex_uri = "data:image/png;base64," + base64.b64encode(tex.read_bytes()).decode()
    blend = "screen" if int(p["blendFuncDestination"]) == 1 else "normal"
    frames = []
    for want in times:
        items, defs = [], []
        for i, q in enumerate(snaps.get(want, [])):
            k = min(1.0, q["age"] / q["life"]) if q["life"] else 1.0
            size = q["s0"] + (q["s1"] - q["s0"]) * k
            col = [a + (b - a) * k for a, b in zip(q["c0"], q["c1"])]
            rot = q["r0"] + (q["r1"] - q["r0"]) * k
            x, y = at[0] + q["x"], 768 - (at[1] + q["y"])
            defs.append(f'<filter id="c{i}"><feColorMatrix type="matrix" values="'
                        f'{col[0]} 0 0 0 0 0 {col[1]} 0 0 0 0 0 {col[2]} 0 0 0 0 0 {col[3]} 0"/>'
                        f'</filter>')
            items.append(f'<image href="{tex_uri}" x="{-size / 2}" y="{-size / 2}" '
                         f'width="{size}" height="{size}" filter="url(#c{i})" '
                         f'transform="translate({x},{y}) rotate({rot})" '
                         f'style="mix-blend-mode:{blend}"/>')
        back = ""
        if bg:
            back = (f'<image href="data:image/png;base64,'
                    f'{base64.b64encode(bg.read_bytes()).decode()}" width="1024" height="768"/>')
        else:
            back = '<rect width="1024" height="768" fill="#7a8a99"/>'
        label = (f'<text x="12" y="36" font-family="Andika" font-size="28" fill="#fff" '
                 f'stroke="#000" stroke-width="1">t = {want:.2f} s, {len(snaps.get(want, []))}'
                 f'</text>')
        cw, ch = crop
        vx, vy = at[0] - cw / 2, 768 - at[1] - ch / 2
        if (cw, ch) == (1024, 768):
            vx, vy = 0, 0   # the whole window
        frames.append(f'<svg xmlns="http://www.w3.org/2000/svg" width="{cw}" height="{ch}" '
                      f'viewBox="{vx} {vy} {cw} {ch}"><defs>{"".join(defs)}</defs>'
                      f'<g style="isolation:isolate">{back}{"".join(items)}</g>'
                      f'<g transform="translate({vx},{vy})">{label}</g></svg>')
    return frames


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("res")
    ap.add_argument("plist")
    ap.add_argument("out")
    ap.add_argument("--at", default="512,384")
    ap.add_argument("--bg", default="")
    ap.add_argument("--times", default="0.1,0.3,0.6,1.0")
    ap.add_argument("--crop", default="400,400")
    a = ap.parse_args()
    res = Path(a.res)
    with open(res / a.plist, "rb") as fh:
        p = plistlib.load(fh)
    times = [float(t) for t in a.times.split(",")]
    horizon = times + [max(times) + 6.0] if p["duration"] != -1 else times
    snaps, given, last = simulate(p, horizon)
    dur = p["duration"]
    print(f"{a.plist}: given out {given} particles by t={max(horizon):.1f} s; "
          + ("endless" if dur == -1 else f"last particle gone at {last + DT:.2f} s"))
    at = [float(v) for v in a.at.split(",")]
    crop = [int(v) for v in a.crop.split(",")]
    frames = draw(snaps, times, p, res / p["textureFileName"], at,
                  res / a.bg if a.bg else None, crop)
    with tempfile.TemporaryDirectory() as tmp:
        pngs = []
        for i, svg in enumerate(frames):
            sp = Path(tmp) / f"f{i}.svg"
            sp.write_text(svg)
            pp = Path(tmp) / f"f{i}.png"
            subprocess.run(["rsvg-convert", "-o", str(pp), str(sp)], check=True)
            pngs.append(str(pp))
        subprocess.run(["convert", *pngs, "+append", a.out], check=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
