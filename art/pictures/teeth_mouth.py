"""Teeth screen, full-window layers of the patient's face (girl and boy).

Layers from the back: the open mouth (face with the mouth wide open, z 1), the water in
the mouth (z 2), the gums behind the upper and the lower teeth (z 3, under the teeth),
the gum margins and the lips in front of the teeth's gum ends (z 4) and the closed-mouth
face that covers everything when the screen opens (z 6, later z 5). All of them are cut
from one outline of the open mouth, so they line up with the teeth.
"""

import math

from build import Picture

import style
import teeth_face as F
import teeth_kit as K
from teeth_kit import f

W, H = K.W, K.H

NAMES = {
    "girl": {"closed": "demo2.png", "open": "LIPS1_IPAD.png", "gum_up": "LIPS2_IPAD.png",
             "gum_dn": "LIPS3_IPAD.png", "inner": "LIPS4_IPAD.png", "water": "girlwaterani%d_ipad.png"},
    "boy": {"closed": "normal-lips.png1.png", "open": "LIPS1_IPAD_boy.png", "gum_up": "LIPS2_IPAD_boy.png",
            "gum_dn": "LIPS3_IPAD_boy.png", "inner": "LIPS4_IPAD_boy.png", "water": "boywaterani%d_ipad.png"},
}

WATER_FRAMES = 11


def closed_face(p):
    bd, bb = F.background()
    hd, hb = F.head(p)
    md, mb = F.mouth_closed(p)
    return style.svg(W, H, bb + hb + mb, bd + hd + md, f"{p.who}: face with the mouth closed")


def open_face(p):
    bd, bb = F.background()
    hd, hb = F.head(p)
    id_, ib = F.mouth_inside(p)
    ld, lb = F.lips_open(p)
    return style.svg(W, H, bb + hb + ib + lb + F.chin_line(p), bd + hd + id_ + ld,
                     f"{p.who}: face with the mouth wide open")


def gum_layer(p, row):
    defs = F.gum_defs(p, "g")
    return style.svg(W, H, F.back_gum(p, row, "g"), defs, f"{p.who}: gum behind the {row} teeth")


def inner_layer(p):
    defs = F.gum_defs(p, "g")
    ld, lb = F.lips_open(p)
    body = F.front_gum(p, "up", "g") + F.front_gum(p, "dn", "g") + lb
    return style.svg(W, H, body, defs + ld, f"{p.who}: gum margins and lips over the teeth")


def water_level(p, frame):
    """The water surface height of a frame (picture y): from a thin film just above the
    lower teeth (frame 1) to nearly the top of the open mouth (frame 11)."""
    poly = K.opening_polygon(p)
    top = min(y for x, y in poly)
    bot = max(y for x, y in poly)
    up_b = sum(t.bite_point(0)[1] for t in p.up) / len(p.up)
    dn_b = sum(t.bite_point(0)[1] for t in p.dn) / len(p.dn)
    # the first frames rise through the gap between the rows, where they show most
    start = dn_b - 3
    gap_top = up_b + 2
    full = top + 26
    t = (frame - 1) / (WATER_FRAMES - 1)
    if t <= 0.5:
        return start + (gap_top - start) * (t / 0.5), bot
    return gap_top + (full - gap_top) * ((t - 0.5) / 0.5), bot


def water_layer(p, frame):
    level, bot = water_level(p, frame)
    (lx, ly), (rx, ry) = K.corners(p)
    tilt = (ry - ly) / (rx - lx)
    mx = (lx + rx) / 2
    defs = (f'<clipPath id="mouth"><path d="{K.opening_path(p, 2)}"/></clipPath>'
            + K.linear("water", [(0, K.light(style.WATER, 0.35), 0.92), (0.4, style.WATER, 0.9),
                                 (1, style.SKY_DEEP, 0.95)], 0, level - 4, 0, bot + 4, "userSpaceOnUse"))
    # the surface follows the mouth's tilt and ripples a little; the ripple moves with
    # the level so neighbouring frames stay close
    wave = []
    x0, x1 = lx - 40, rx + 40
    steps = 24
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        y = level + (x - mx) * tilt * 0.6 + 2.2 * math.sin(i * 1.3 + frame * 0.7)
        wave.append((x, y))
    d = K.smooth_open(wave) + f"L{f(x1)},{f(bot + 40)} L{f(x0)},{f(bot + 40)} Z"
    surf = K.smooth_open(wave)
    body = f'<g clip-path="url(#mouth)"><path d="{d}" fill="url(#water)"/>'
    body += f'<path d="{surf}" {K.line_attrs(4, "#ffffff", 0.75)}/>'
    # a few bubbles and glints under the surface
    for k, (bx, dy, r) in enumerate(((lx + 40, 14, 4), (rx - 44, 20, 5), (mx - 120, 10, 3), (mx + 90, 16, 3.5),
                                     (lx + 70, 40, 3), (rx - 70, 46, 3))):
        y = level + (bx - mx) * tilt * 0.6 + dy + frame * 0.6
        if y < bot - 4:
            body += (f'<circle cx="{f(bx)}" cy="{f(y)}" r="{f(r)}" fill="none" stroke="#ffffff" '
                     f'stroke-width="1.8" opacity="0.8"/>')
    body += "</g>"
    return style.svg(W, H, body, defs, f"{p.who}: water in the mouth, frame {frame}")


def pictures():
    for who in ("girl", "boy"):
        p = K.PATIENTS[who]
        n = NAMES[who]
        yield Picture(n["closed"], W, H, f"teeth screen: {who}'s face close-up with a closed smile, covers the "
                      f"teeth when the screen opens (z 6, later 5)", closed_face(p))
        yield Picture(n["open"], W, H, f"teeth screen: {who}'s face with the mouth wide open, behind the teeth "
                      f"while a tool is held (z 1)", open_face(p))
        yield Picture(n["gum_up"], W, H, f"teeth screen: {who}'s gum behind the upper teeth (z 3)",
                      gum_layer(p, "up"))
        yield Picture(n["gum_dn"], W, H, f"teeth screen: {who}'s gum behind the lower teeth (z 3)",
                      gum_layer(p, "dn"))
        yield Picture(n["inner"], W, H, f"teeth screen: {who}'s gum margins and lips over the teeth's edges (z 4)",
                      inner_layer(p))
        for k in range(1, WATER_FRAMES + 1):
            yield Picture(n["water"] % k, W, H, f"teeth screen: water in the {who}'s mouth, frame {k} of "
                          f"{WATER_FRAMES} (z 2)", water_layer(p, k))
