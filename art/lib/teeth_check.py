"""Measured checks of the teeth screen's built pictures: do they line up as the screen
places them? Reads the pictures' alpha through ImageMagick and tests, in window pixels:

* every dot and germ centred on a tooth it may sit on lies on that tooth's visible crown;
* every cavity's hole lies on visible crowns, at the girl's and at the boy's position;
* the three black-tooth probes lie on their black teeth;
* a replacement tooth covers the visible crown of the tooth it replaces;
* the closed face is opaque wherever a mouth layer or a tooth has paint;
* the open mouth frames both rows: no visible tooth pixel lies outside the opening;
* the water stays inside the opening and rises from frame to frame;
* every tool has paint at its tip; the shelf is opaque under the task arrows;
  the transparent backdrop is empty.

Run: python3 art/tools/compose.py --check [--res DIR]
"""

from __future__ import annotations

import subprocess
from functools import lru_cache
from pathlib import Path

import teeth_kit as K
import teeth_scenes as S

W, H = K.W, K.H

# which teeth may carry a dot or a germ: tooth numbers 1 .. modulus - 1 (masks: 1 .. mask)
CARRY = {
    "girl": {"black_dot1.png": 4, "black_dot3.png": 10, "black_dot5.png": 14,
             "red_dot1.png": 4, "red_dot3.png": 10, "red_dot2.png": 14, "red_dot4.png": 15,
             "blue_teeth1.png": 15, "green_teeth1.png": 9, "purple_teeth1.png": 4},
    "boy": {"black_dot1.png": 7, "black_dot3.png": 13, "black_dot5.png": 17,
            "red_dot1.png": 6, "red_dot3.png": 18, "red_dot2.png": 11, "red_dot4.png": 2,
            "blue_teeth1.png": 5, "green_teeth1.png": 17, "purple_teeth1.png": 8},
}


class Alpha:
    """A picture's alpha channel, bytes row by row."""

    def __init__(self, path: Path):
        import compose
        self.w, self.h = compose.png_size(path)
        r = subprocess.run(["convert", str(path), "-alpha", "extract", "-depth", "8", "gray:-"],
                           capture_output=True, check=True)
        self.a = r.stdout
        if len(self.a) != self.w * self.h:
            raise RuntimeError(f"{path}: unexpected alpha size")

    def at(self, x: int, y: int) -> int:
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.a[y * self.w + x]
        return 0


class Checker:
    def __init__(self, res: Path):
        self.res = Path(res)
        self.failures = []
        self.notes = []

    @lru_cache(maxsize=None)
    def alpha(self, name: str) -> Alpha:
        return Alpha(self.res / name)

    def placed(self, name, x, y):
        """(alpha, left, top) of a picture centred at design (x, y)."""
        a = self.alpha(name)
        return a, round(x - a.w / 2), round((H - y) - a.h / 2)

    def visible_tooth(self, who, n):
        """A window-space lookup: is (px, py) on tooth n's visible crown?"""
        p = K.PATIENTS[who]
        t = p.tooth(n)
        ta, tl, tt = self.placed(S.tooth_name(who, t), t.x, t.y)
        lips4 = self.alpha(S.NAMES[who]["lips4"])

        def on(px, py):
            return ta.at(px - tl, py - tt) > 160 and lips4.at(px, py) < 100
        return on

    def visible_any(self, who):
        fns = [self.visible_tooth(who, t.n) for t in K.PATIENTS[who].teeth]
        return lambda px, py: any(fn(px, py) for fn in fns)

    def coverage(self, name, x, y, on, threshold=160, dark_only=False):
        """Fraction of a picture's solid pixels (placed at design x, y) for which on() holds."""
        a, left, top = self.placed(name, x, y)
        total = hit = 0
        for yy in range(a.h):
            for xx in range(a.w):
                if a.at(xx, yy) >= threshold:
                    total += 1
                    if on(left + xx, top + yy):
                        hit += 1
        return hit / total if total else 0.0

    def expect(self, ok, text):
        (self.notes if ok else self.failures).append(("ok   " if ok else "FAIL ") + text)

    # ---- the checks -------------------------------------------------------------------

    def dots_and_germs(self):
        for who in ("girl", "boy"):
            p = K.PATIENTS[who]
            for name, top_n in CARRY[who].items():
                worst = (2.0, 0)
                for n in range(1, top_n + 1):
                    t = p.tooth(n)
                    c = self.coverage(name, t.x, t.y, self.visible_tooth(who, n))
                    worst = min(worst, (c, n))
                need = 0.97 if "dot" in name else 0.6
                self.expect(worst[0] >= need, f"{who}: {name} on teeth 1-{top_n}: worst {worst[0]:.2f} "
                                              f"on tooth {worst[1]} (need {need})")

    def cavities(self):
        for who in ("girl", "boy"):
            on = self.visible_any(who)
            for k, (x, y) in enumerate(K.CAVITIES[who]):
                # the hole is the dark part of the picture
                c = self.coverage(f"cavity{k + 1}.png", x, y, on, threshold=200)
                self.expect(c >= 0.9, f"{who}: cavity{k + 1}.png hole on teeth: {c:.2f} (need 0.9)")

    def black_teeth(self):
        for who in ("girl", "boy"):
            for k, ((bx, by), n) in enumerate(K.BLACK_TEETH[who]):
                bt = S.NAMES[who]["black"] % (k + 1)
                ba, bl, btp = self.placed(bt, bx, by)
                px, py = K.BLACK_PROBES[who][k]
                c = self.coverage("black_dot4.png", px, py, lambda X, Y: ba.at(X - bl, Y - btp) > 160, threshold=1)
                self.expect(c >= 0.99, f"{who}: probe {k + 1} at ({px}, {py}) on {bt}: {c:.2f}")
                # the black tooth hides the white tooth under it
                t = K.PATIENTS[who].tooth(n)
                vis = self.visible_tooth(who, n)
                ta, tl, tt = self.placed(S.tooth_name(who, t), t.x, t.y)
                cov = self.coverage(S.tooth_name(who, t), t.x, t.y,
                                    lambda X, Y: ba.at(X - bl, Y - btp) > 200 or not vis(X, Y))
                self.expect(cov >= 0.99, f"{who}: {bt} covers tooth {n}: {cov:.2f}")
                for ch in range(6):
                    ex = S.NAMES[who]["extra"] % ch
                    ea, el, et = self.placed(ex, bx, by)
                    cov = self.coverage(S.tooth_name(who, t), t.x, t.y,
                                        lambda X, Y: ea.at(X - el, Y - et) > 200 or not vis(X, Y))
                    self.expect(cov >= 0.97, f"{who}: {ex} covers tooth {n}: {cov:.2f}")

    def closed_face(self):
        for who in ("girl", "boy"):
            n = S.NAMES[who]
            face = self.alpha(n["closed"])
            layers = [n["lips2"], n["lips3"], n["lips4"], n["open"]]
            bad = 0
            for name in layers:
                a = self.alpha(name)
                for i in range(0, len(a.a), 7):
                    if a.a[i] and face.a[i] < 255:
                        bad += 1
            self.expect(bad == 0, f"{who}: closed face opaque over every mouth layer ({bad} gaps)")

    def open_mouth_frames_rows(self):
        for who in ("girl", "boy"):
            poly = K.opening_polygon(K.PATIENTS[who], 1.5)
            lips4 = self.alpha(S.NAMES[who]["lips4"])
            outside = 0
            for t in K.PATIENTS[who].teeth:
                a, left, top = self.placed(S.tooth_name(who, t), t.x, t.y)
                for yy in range(0, a.h, 2):
                    for xx in range(0, a.w, 2):
                        X, Y = left + xx, top + yy
                        if a.at(xx, yy) > 60 and lips4.at(X, Y) < 250 and not K.inside(poly, X, Y):
                            outside += 1
            self.expect(outside == 0, f"{who}: visible teeth inside the open mouth ({outside} pixels out)")

    def water(self):
        for who in ("girl", "boy"):
            poly = K.opening_polygon(K.PATIENTS[who], 3.5)
            counts = []
            out = 0
            for fr in range(1, 12):
                a = self.alpha(S.NAMES[who]["water"] % fr)
                n = 0
                for i in range(0, len(a.a), 3):
                    if a.a[i]:
                        n += 1
                        if i % 27 == 0:
                            x, y = i % W, i // W
                            if not K.inside(poly, x, y):
                                out += 1
                counts.append(n)
            rising = all(b > a for a, b in zip(counts, counts[1:]))
            self.expect(out == 0 and rising and counts[0] > 0,
                        f"{who}: water inside the mouth ({out} out) and rising over 11 frames")

    def tools(self):
        for name in K.TOOL_TIPS:
            tx, ty = K.tool_tip_px(name)
            a = self.alpha(name)
            # open pliers hold their tip between the jaws
            r = 16 if name == "black_dent_remover_ani1.png" else 8
            near = any(a.at(round(tx) + dx, round(ty) + dy) > 160 for dx in range(-r, r + 1) for dy in range(-r, r + 1))
            self.expect(near, f"{name}: paint at its tip ({tx:.0f}, {ty:.0f})")
        # the arrows' sockets (centres 512 -/+ 412 on the teeth screen) are opaque, like
        # the tray round them: nothing behind the shelf shows through a dimmed or gone arrow
        sh = self.alpha("shelf.png")
        cy = sh.h // 2 + 1
        for dx in (-412, 412):
            x = sh.w // 2 + dx
            solid = all(sh.at(x + ox, cy + oy) == 255 for ox in range(-70, 71, 10) for oy in range(-70, 71, 10)
                        if ox * ox + oy * oy <= 70 * 70)
            self.expect(solid, f"shelf.png: opaque socket for the arrow at shelf centre {dx:+d}")
        t = self.alpha("teeth_bgTrasparent.png")
        self.expect(not any(t.a), "teeth_bgTrasparent.png is fully transparent")

    def run(self):
        for step in (self.dots_and_germs, self.cavities, self.black_teeth, self.closed_face,
                     self.open_mouth_frames_rows, self.water, self.tools):
            step()
        return self.notes, self.failures
