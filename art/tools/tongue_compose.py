#!/usr/bin/env python3
"""Preview the tongue and finished screens from built pictures, before the engine draws.

  tongue_compose.py RES_DIR OUT.png SCENE      a ready-made screen (see SCENES)
  tongue_compose.py RES_DIR OUT.png --items "name@x,y[,flip][,s=1][,rot=0][,ax=0.5]
                                              [,ay=0.5][,op=255]" ...

Pictures are placed the way the engine places sprites: position in design points (origin
bottom left, y up), anchor (default its centre) at the position, then rotation (degrees,
clockwise) and scale about the anchor; "flip" mirrors the picture horizontally. A missing
picture is drawn as a red crossed box of 100 x 100 and reported, so a preview still shows
what is there. "+x,y" items draw a small target ring (hit points to check).
"""

from __future__ import annotations

import argparse
import base64
import subprocess
import sys
import tempfile
from pathlib import Path

W, H = 1024, 768


def png_size(p: Path):
    import struct
    with open(p, "rb") as fh:
        head = fh.read(24)
    return struct.unpack(">II", head[16:24])


class Item:
    def __init__(self, name, x, y, flip=False, sx=1.0, sy=None, rot=0.0, ax=0.5, ay=0.5,
                 op=255):
        self.name, self.x, self.y, self.flip = name, x, y, flip
        self.sx, self.sy = sx, (sx if sy is None else sy)
        self.rot, self.ax, self.ay, self.op = rot, ax, ay, op


def parse_item(text: str) -> Item:
    name, _, rest = text.partition("@")
    fields = rest.split(",")
    x, y = float(fields[0]), float(fields[1])
    it = Item(name, x, y)
    for fl in fields[2:]:
        if fl == "flip":
            it.flip = True
        elif "=" in fl:
            k, v = fl.split("=", 1)
            if k == "s":
                it.sx = it.sy = float(v)
            elif k in ("sx", "sy", "rot", "ax", "ay", "op"):
                setattr(it, k, float(v))
            else:
                raise SystemExit(f"compose: unknown field {k} in {text}")
    return it


def render(res: Path, items, out: Path, markers=(), note=""):
    parts, missing = [], []
    for it in items:
        p = res / it.name
        if p.exists():
            w, h = png_size(p)
            uri = "data:image/png;base64," + base64.b64encode(p.read_bytes()).decode()
            img = f'<image href="{uri}" width="{w}" height="{h}"/>'
        else:
            w = h = 100
            missing.append(it.name)
            img = ('<rect width="100" height="100" fill="none" stroke="red" stroke-width="4"/>'
                   '<path d="M0,0 L100,100 M100,0 L0,100" stroke="red" stroke-width="4"/>')
        # engine: translate(pos) * rotate * scale * translate(-anchor * size), y up.
        # In picture space (y down) the anchor measured from the bottom edge becomes
        # (ax * w, (1 - ay) * h) from the top left; clockwise degrees stay clockwise.
        fx = -1 if it.flip else 1
        tx, ty = it.x, H - it.y
        flip = f"translate({w},0) scale(-1,1) " if it.flip else ""
        parts.append(f'<g transform="translate({tx},{ty}) rotate({it.rot}) '
                     f'scale({it.sx},{it.sy}) translate({-it.ax * w},{-(1 - it.ay) * h})" '
                     f'opacity="{it.op / 255:.3f}"><g transform="{flip}">{img}</g></g>')
        del fx
    for mx, my in markers:
        parts.append(f'<circle cx="{mx}" cy="{H - my}" r="7" fill="none" stroke="#00ff66" '
                     f'stroke-width="3"/><circle cx="{mx}" cy="{H - my}" r="2" fill="#00ff66"/>')
    if note:
        parts.append(f'<text x="1014" y="758" text-anchor="end" font-family="Andika" '
                     f'font-size="16" fill="#000" opacity="0.6">{note}</text>')
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}">'
           f'<rect width="{W}" height="{H}" fill="#202020"/>{"".join(parts)}</svg>')
    with tempfile.TemporaryDirectory() as tmp:
        sp = Path(tmp) / "c.svg"
        sp.write_text(svg)
        subprocess.run(["rsvg-convert", "-o", str(out), str(sp)], check=True)
    for m in missing:
        print(f"compose: {m} is not in {res} (drawn as a red box)", file=sys.stderr)
    return missing


# ---- ready-made screens -------------------------------------------------------------

TONGUE_SPOTS = [("tongue_cavity1.png", 449, 366), ("tongue_cavity2.png", 497, 376),
                ("tongue_cavity2.png", 596, 360), ("tongue_cavity1.png", 539, 341),
                ("tongue_blue1.png", 558, 402), ("tongue_light_blue1.png", 439, 428),
                ("tongue_yellow1.png", 502, 314)]


def tongue_scene(boy: bool, held: str = "", frame: int = 1):
    pic = "boy_tongue_view_character.png" if boy else "tongue_cleaner_view_girl_character.png"
    items = [Item(pic, 512, 384), Item("shelf.png", 531, 129)]
    items += [Item("PRE.png", 180, 130, op=100), Item("NEXT.png", 880, 130),
              Item("MENU.png", 112, 584)]
    for name, x, y in TONGUE_SPOTS:
        if frame == 2:
            name = name.replace("1.png", "2.png") if "blue1" in name or "yellow1" in name else name
        items.append(Item(name, x, y))
    fx, fy = 470, 250          # the finger, for the "held" previews
    markers = []
    if held == "cavity":
        items += [Item("cavity_remover_btn_tongue2.png", fx, fy + 110, rot=30),
                  Item("cavity_remover_btn_tongue1.png", fx, fy, rot=-90),
                  Item("REMOVE_TONGUE_CAVITY.png", 139, 317)]
        markers = [(fx, fy), (fx, fy + 120)]
    elif held == "germs":
        items += [Item("germs_remover_btn1.png", fx, fy, rot=-90),
                  Item("TONGUE_GERMS_REMOVER.png", 139, 317)]
        markers = [(fx, fy), (fx - 10, fy + 160)]
    elif held == "spray":
        items += [Item("spray3.png", fx + 75, fy + 110),
                  Item("mouth_freshner_tongue.png", fx, fy),
                  Item("MOUTH_FRESHNER.png", 139, 317)]
        markers = [(fx, fy), (538, 401)]
    else:
        items += [Item("cavity_remover_btn_tongue.png", 517, 135)]
    return items, markers


GIRL_PARTS = [
    ("body_girl.png", 499, 147, False), ("ear_girl.png", 368, 401, True),
    ("ear_girl.png", 639, 401, False), ("face_girl.png", 504, 460, False),
    ("hair_girl.png", 485, 336, False), ("girl_white_part.png", 568, 441, True),
    ("girl_white_part.png", 449, 441, False), ("girl_eye_ball.png", 449, 441, True),
    ("girl_eye_ball.png", 568, 441, False), ("girl_out_part.png", 569, 444, True),
    ("girl_out_part.png", 446, 444, False), ("nose_girl.png", 505, 392, False),
    ("girl_eyebrow_happy_{b}.png", 574, 493, True), ("girl_eyebrow_happy_{b}.png", 444, 493, False),
    ("girl_eye_animation_{e}.png", 573, 443, True), ("girl_eye_animation_{e}.png", 442, 443, False),
    ("girl_happy_{m}.png", 507, 330, False)]
BOY_PARTS = [
    ("normal_body_boy.png", 508, 185, False), ("ear_boy.png", 357, 425, True),
    ("ear_boy.png", 678, 425, False), ("normal_face_boy.png", 517, 486, False),
    ("normal_hair_boy.png", 517, 604, False), ("boy_white_part.png", 604, 475, True),
    ("boy_white_part.png", 440, 475, False), ("boy_eye_ball.png", 440, 476, True),
    ("boy_eye_ball.png", 604, 476, False), ("boy_eye_out_part.png", 601, 483, True),
    ("boy_eye_out_part.png", 441, 483, False), ("normal_nose_boy.png", 522, 408, False),
    ("boy_happy_1_eyebrow.png", 601, 545, True), ("boy_happy_1_eyebrow.png", 441, 545, False),
    ("left_boy_eye_animation_{e}.png", 603, 473, True),
    ("left_boy_eye_animation_{e}.png", 440, 473, False),
    ("boy_1_happy_{m}.png", 524, 342, False)]


def finished_scene(boy: bool, rewarded: bool = False, brow=1, eye=1, mouth=1):
    items = [Item("normal_view_bg.png", 512, 384)]
    for name, x, y, flip in (BOY_PARTS if boy else GIRL_PARTS):
        items.append(Item(name.format(b=brow, e=eye, m=mouth), x, y, flip=flip))
    if not rewarded:
        items += [Item("playarea_round.png", 845, 125), Item("playarea_giveme_hand.png", 655, 188),
                  Item("HOME.png", 110, 625)]
    else:
        items += [Item("playarea_round.png", 869, 477, sx=0.5),
                  Item("playarea_hand_1.png", 1040, 498, ax=1.0, rot=5),
                  Item("playarea_round.png", 889, 166, sx=0.5),
                  Item("playarea_hand_2.png", 1030, 171, ax=1.0, rot=-5),
                  Item("playarea_round.png", 145, 230, sx=0.5),
                  Item("playarea_hand_3.png", -245, 306, ax=-1.0, rot=8),
                  Item("HOME.png", 110, 625)]
    return items, []


def scenes():
    s = {}
    for who in ("girl", "boy"):
        b = who == "boy"
        s[f"tongue-{who}"] = lambda b=b: tongue_scene(b)
        s[f"tongue-{who}-frame2"] = lambda b=b: tongue_scene(b, frame=2)
        for tool in ("cavity", "germs", "spray"):
            s[f"tongue-{who}-{tool}"] = lambda b=b, t=tool: tongue_scene(b, t)
        s[f"finished-{who}"] = lambda b=b: finished_scene(b)
        s[f"finished-{who}-reward"] = lambda b=b: finished_scene(b, True, 4, 4, 2)
        for k in (1, 2, 3, 4):
            s[f"finished-{who}-{k}"] = lambda b=b, k=k: finished_scene(b, False, k, k, k)
    return s


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("res")
    ap.add_argument("out")
    ap.add_argument("scene", nargs="?", default="")
    ap.add_argument("--items", nargs="*", default=[])
    ap.add_argument("--mark", nargs="*", default=[], help="x,y design points to ring")
    a = ap.parse_args()
    res, out = Path(a.res), Path(a.out)
    markers = [tuple(float(v) for v in m.split(",")) for m in a.mark]
    if a.scene:
        table = scenes()
        if a.scene not in table:
            raise SystemExit(f"compose: unknown scene {a.scene}; known: {', '.join(table)}")
        items, mk = table[a.scene]()
        markers += mk
    else:
        items = []
    items += [parse_item(t) for t in a.items]
    render(res, items, out, markers, a.scene)
    return 0


if __name__ == "__main__":
    sys.exit(main())
