"""Teeth screen: what the player cleans away, and the invisible helpers.

Cavities (one picture set for both patients: each hole is drawn where it lands on a
tooth at the girl's and at the boy's position, see teeth_kit.HOLE_OFFSETS), the broken
bit a drilled-out cavity bursts into, black and red dots (small enough for the narrowest
tooth), the cute-naughty germs with their two wiggle frames and their splats, the foam,
the invisible probe of the tool tips and the soft dab of the drill's paint trail.
"""

import math
import random

from build import Picture

import style
import teeth_kit as K
from teeth_kit import f


def _wobbly(cx, cy, r, seed, bumps=7, depth=0.14):
    rnd = random.Random(seed)
    pts = []
    n = bumps * 2
    for i in range(n):
        a = 2 * math.pi * i / n + rnd.uniform(-0.15, 0.15)
        rr = r * (1 + rnd.uniform(-depth, depth))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return K.smooth_closed(pts)


# ---- cavities -------------------------------------------------------------------------


def _jagged(cx, cy, r, seed, points=7, inner=0.7):
    """A crater's broken rim: a star-like outline, points and notches a little uneven."""
    rnd = random.Random(seed)
    pts = []
    for i in range(points * 2):
        a = math.pi * i / points + rnd.uniform(-0.12, 0.12)
        rr = r * (1.0 if i % 2 == 0 else inner) * rnd.uniform(0.92, 1.06)
        pts.append(f"{f(cx + rr * math.cos(a))},{f(cy + rr * math.sin(a))}")
    return "M" + " L".join(pts) + " Z"


# A cavity and a black dot must never be taken for each other at phone size: a cavity
# is a warm caramel-brown crater with a broken, pointed rim and a crack; a black dot is
# a small, perfectly round, cool ink-black bead with a bright glint.


def cavity(k):
    dx, dy = K.HOLE_OFFSETS[k]
    r = K.HOLE_R
    pad = 5
    w = 2 * math.ceil(abs(dx) + r + pad)
    h = 2 * math.ceil(abs(dy) + r + pad)
    cx, cy = w / 2 + dx, h / 2 + dy
    defs = (K.radial("stain", [(0, "#b8702c", 0.95), (0.6, "#d08c3e", 0.8), (1, "#e0a860", 0)], 0.5, 0.5, 0.5)
            + K.radial("hole", [(0, "#24120a"), (0.55, "#4a2610"), (1, "#8a4e1e")], 0.52, 0.58, 0.62))
    # a caramel stain round the crater, then the crater with its broken rim
    body = (f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r + 3.5)}" fill="url(#stain)"/>'
            f'<path d="{_jagged(cx, cy, r * 0.95, 20 + k)}" fill="url(#hole)" '
            f'stroke="#3a1a08" stroke-width="1.5" stroke-linejoin="round"/>')
    # a crack running off the rim
    rnd = random.Random(30 + k)
    a = rnd.uniform(0, 2 * math.pi)
    p0 = (cx + r * 0.8 * math.cos(a), cy + r * 0.8 * math.sin(a))
    p1 = (cx + (r + 1.5) * math.cos(a + 0.3), cy + (r + 1.5) * math.sin(a + 0.3))
    p2 = (cx + (r + 4) * math.cos(a - 0.08), cy + (r + 4) * math.sin(a - 0.08))
    body += (f'<path d="M{f(p0[0])},{f(p0[1])} L{f(p1[0])},{f(p1[1])} L{f(p2[0])},{f(p2[1])}" '
             f'{K.line_attrs(1.7, "#3a1a08")}/>')
    return Picture(f"cavity{k + 1}.png", w, h,
                   f"teeth screen: cavity {k + 1}, a brown crater with a broken rim on a tooth (both patients)",
                   style.svg(w, h, body, defs, f"cavity {k + 1}"))


def cavity_piece():
    w = h = 16
    pts = [(3, 6), (7, 2.5), (12.5, 3.5), (13.5, 9), (9, 13.5), (4, 12)]
    defs = K.radial("chip", [(0, "#a07a56"), (1, style.CAVITY)], 0.35, 0.3, 0.8)
    body = (f'<polygon points="{K.pts(pts)}" fill="url(#chip)" {style.outline(1.8)}/>'
            f'<circle cx="6.5" cy="6" r="1.4" fill="#ffffff" opacity="0.5"/>')
    return Picture("cavity_piece.png", w, h, "teeth screen: a broken bit of a drilled-out cavity (shown at scale 2)",
                   style.svg(w, h, body, defs, "cavity piece"))


# ---- dots -----------------------------------------------------------------------------

BLACK_DOTS = {1: 16, 3: 18, 5: 20}
RED_DOTS = {1: 16, 2: 18, 3: 17, 4: 19}


def dot(name, size, base, seed, role):
    c = size / 2
    r = size / 2 - 2
    defs = K.radial("d", [(0, K.light(base, 0.35)), (0.7, base), (1, K.dark(base, 0.3))], 0.38, 0.32, 0.75)
    body = (f'<path d="{_wobbly(c, c, r, seed, 5, 0.1)}" fill="url(#d)" {style.outline(1.8, K.dark(base, 0.55))}/>'
            f'<circle cx="{f(c - r * 0.35)}" cy="{f(c - r * 0.38)}" r="{f(r * 0.22)}" fill="#ffffff" opacity="0.6"/>')
    return Picture(name, size, size, role, style.svg(size, size, body, defs, name))


def black_dot(n, size):
    """A perfectly round ink-black bead with a bright glint and a thin light rim."""
    c = size / 2
    r = size / 2 - 2.2
    defs = K.radial("bd", [(0, "#4a4458"), (0.55, "#1e1a26"), (1, "#0c0a10")], 0.38, 0.34, 0.72)
    body = (f'<circle cx="{f(c)}" cy="{f(c)}" r="{f(r + 1.2)}" fill="#ffffff" opacity="0.7"/>'
            f'<circle cx="{f(c)}" cy="{f(c)}" r="{f(r)}" fill="url(#bd)" stroke="#08060c" stroke-width="1.2"/>'
            f'<circle cx="{f(c - r * 0.36)}" cy="{f(c - r * 0.38)}" r="{f(r * 0.26)}" fill="#ffffff" opacity="0.9"/>')
    return Picture(f"black_dot{n}.png", size, size,
                   f"teeth screen: black dot {n} at the centre of a tooth, a round ink-black bead",
                   style.svg(size, size, body, defs, f"black dot {n}"))


def probe():
    s = 28
    defs = K.radial("p", [(0, "#5a4a66"), (1, style.OUTLINE)], 0.4, 0.35, 0.7)
    body = f'<circle cx="14" cy="14" r="12" fill="url(#p)" {style.outline(2, style.OUTLINE)}/>'
    return Picture("black_dot4.png", s, s,
                   "teeth and tongue screens: the invisible probe at a tool's tip; its 28 x 28 box is the tip's hit "
                   "area (also a black tooth's hit area)", style.svg(s, s, body, defs, "probe"))


# The drill's stamp is laid one point apart along each stroke, so a pixel of the trail
# sums the stamps of about one stamp's width: each stamp is a faint Gaussian dab (peak
# opacity DAB_PEAK), which builds to a soft, clearly blue stroke whose edges feather
# out, and deepens where the drill keeps working.
DAB_PEAK = 0.10
DAB_SIGMA = 0.375          # of the dab's radius


def brush_dab():
    s = 120
    stops = [(t / 8, "#ffffff", DAB_PEAK * math.exp(-(t / 8) ** 2 / (2 * DAB_SIGMA ** 2)) * (1 - t / 8) ** 0.5)
             for t in range(9)]
    defs = K.radial("dab", stops, 0.5, 0.5, 0.5)
    body = f'<circle cx="60" cy="60" r="60" fill="url(#dab)"/>'
    return Picture("largeBrush copy.png", s, s,
                   "teeth screen: a faint soft round white dab, the drill's paint stamp (at scale 0.2, tinted "
                   "blue; the stamps along a stroke build a soft blue trail) and the boy's tool probe (120 x 120 "
                   "hit area)", style.svg(s, s, body, defs, "brush dab"))


# ---- germs ----------------------------------------------------------------------------

GERMS = {"blue": style.SKY_DEEP, "green": style.LEAF, "purple": style.GRAPE}
GERM = 50


def germ(colour, frame):
    """A small fuzzy germ with a cheeky grin. Frame 2 squashes the body a little, lifts
    the arms and sticks the tongue out; the centre and the size stay the same."""
    base = GERMS[colour]
    s = GERM
    cx, cy = s / 2, s / 2 + 3
    squash = 1 if frame == 1 else 0
    rx, ry = (16, 15.5) if squash else (17.2, 14.5)
    body_cy = cy if squash else cy + 1
    sw = 2.6
    deep = K.dark(base, 0.3)
    defs = K.soft("g", base, 0.5, 0.38, 0.3)
    out = ""
    # antennae with ball tips, swaying between frames
    for side in (-1, 1):
        sway = 0 if frame == 1 else side * 3
        bx, by = cx + side * 6, body_cy - ry + 3
        tx, ty = cx + side * 11 + sway, body_cy - ry - 8
        out += (f'<path d="M{f(bx)},{f(by)} Q{f(bx + side * 2)},{f(by - 6)} {f(tx)},{f(ty)}" {K.line_attrs(2.4)}/>'
                f'<circle cx="{f(tx)}" cy="{f(ty)}" r="3" fill="{K.light(base, 0.3)}" {style.outline(1.8)}/>')
    # arms: down at the sides, or waving up
    for side in (-1, 1):
        ax, ay = cx + side * (rx - 2), body_cy + 2
        if frame == 1:
            hx, hy = cx + side * (rx + 6), body_cy + 8
        else:
            hx, hy = cx + side * (rx + 6), body_cy - 7
        out += (f'<path d="M{f(ax)},{f(ay)} L{f(hx)},{f(hy)}" {K.line_attrs(5.5)}/>'
                f'<path d="M{f(ax)},{f(ay)} L{f(hx)},{f(hy)}" {K.line_attrs(2.6, base)}/>'
                f'<circle cx="{f(hx)}" cy="{f(hy)}" r="2.6" fill="{base}" {style.outline(1.6)}/>')
    # fuzzy body
    out += (f'<path d="{K.blob(cx, body_cy, rx, ry, 10, 0.07, 0.3 if frame == 1 else 0.0)}" fill="url(#g)" '
            f'{style.outline(sw)}/>')
    out += f'<ellipse cx="{f(cx - 7)}" cy="{f(body_cy - 8)}" rx="4" ry="2.4" fill="#ffffff" opacity="0.55"/>'
    # face: eyes (one winks on frame 2), a mischievous brow, a grin with one tooth
    ey = body_cy - 3
    for side in (-1, 1):
        x = cx + side * 6
        if frame == 2 and side == 1:
            out += f'<path d="M{f(x - 3.5)},{f(ey + 0.5)} Q{f(x)},{f(ey - 3)} {f(x + 3.5)},{f(ey + 0.5)}" {K.line_attrs(2)}/>'
        else:
            out += (f'<ellipse cx="{f(x)}" cy="{f(ey)}" rx="4.2" ry="4.8" fill="#ffffff" {style.outline(1.6)}/>'
                    f'<circle cx="{f(x + side * 0.6)}" cy="{f(ey + 1)}" r="2.3" fill="{style.OUTLINE}"/>'
                    f'<circle cx="{f(x + 1.1)}" cy="{f(ey - 0.5)}" r="0.9" fill="#ffffff"/>')
        out += (f'<path d="M{f(x - side * 4.5)},{f(ey - 8.5)} L{f(x + side * 3.5)},{f(ey - 6)}" {K.line_attrs(1.8)}/>')
    my = body_cy + 5
    out += (f'<path d="M{f(cx - 6.5)},{f(my)} Q{f(cx)},{f(my + 7)} {f(cx + 6.5)},{f(my)} Z" fill="{style.MOUTH_DARK}" '
            f'{style.outline(1.6)}/>'
            f'<rect x="{f(cx - 1.8)}" y="{f(my + 0.3)}" width="3.6" height="2.6" fill="#ffffff"/>')
    if frame == 2:
        out += (f'<path d="M{f(cx + 0.5)},{f(my + 3)} Q{f(cx + 2.5)},{f(my + 8)} {f(cx + 4.5)},{f(my + 3)}" '
                f'fill="{style.TONGUE}" {style.outline(1.2)}/>')
    # a few darker spots of fuzz
    for dx, dy, r in ((-10, 6, 1.6), (9, 8, 1.3), (11, -4, 1.1)):
        out += f'<circle cx="{f(cx + dx)}" cy="{f(body_cy + dy)}" r="{r}" fill="{deep}" opacity="0.6"/>'
    return Picture(f"{colour}_teeth{frame}.png", s, s,
                   f"teeth screen: {colour} germ on a tooth, wiggle frame {frame} of 2",
                   style.svg(s, s, out, defs, f"{colour} germ"))


def plop(colour):
    """The splat left for half a second where a germ was squashed."""
    base = GERMS[colour]
    s = 60
    c = s / 2
    rnd = random.Random(colour)
    pts = []
    n = 16
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = (22 if i % 2 == 0 else 13) * (1 + rnd.uniform(-0.1, 0.1))
        pts.append((c + rr * math.cos(a), c + rr * math.sin(a)))
    defs = K.soft("sp", K.light(base, 0.2), 0.5, 0.4, 0.35)
    out = f'<path d="{K.smooth_closed(pts, 0.9)}" fill="url(#sp)" {style.outline(2.6)}/>'
    for a, d, r in ((0.4, 26, 3), (2.1, 25, 2.4), (3.6, 26, 2.8), (5.0, 25, 2.2)):
        out += (f'<circle cx="{f(c + d * math.cos(a))}" cy="{f(c + d * math.sin(a))}" r="{r}" fill="{K.light(base, 0.2)}" '
                f'{style.outline(1.6)}/>')
    # dizzy little eyes of the squashed germ, and a sparkle: it is gone, not hurt
    for side in (-1, 1):
        x, y = c + side * 6, c - 1
        out += (f'<path d="M{f(x - 2.6)},{f(y - 2.6)} L{f(x + 2.6)},{f(y + 2.6)} M{f(x + 2.6)},{f(y - 2.6)} '
                f'L{f(x - 2.6)},{f(y + 2.6)}" {K.line_attrs(1.9)}/>')
    out += f'<path d="M{f(c - 4)},{f(c + 7)} Q{f(c)},{f(c + 4)} {f(c + 4)},{f(c + 7)}" {K.line_attrs(1.8)}/>'
    out += K.twinkle(c + 13, c - 13, 6, "#ffffff", 0.95) + f'<ellipse cx="{f(c - 9)}" cy="{f(c - 10)}" rx="4" ry="2.2" fill="#ffffff" opacity="0.5"/>'
    return Picture(f"{colour}_plop.png", s, s, f"teeth screen: splat of a squashed {colour} germ",
                   style.svg(s, s, out, defs, f"{colour} splat"))


def bubble_cluster():
    s = 72
    defs = K.radial("b", [(0, "#ffffff"), (0.7, "#f4fbff"), (1, "#cfe9fb")], 0.38, 0.32, 0.75)
    stroke = "#8fc3e6"
    out = ""
    for x, y, r in ((36, 40, 17), (19, 30, 11), (54, 28, 12), (24, 53, 10), (50, 55, 11), (37, 17, 9), (61, 44, 7)):
        out += (f'<circle cx="{x}" cy="{y}" r="{r}" fill="url(#b)" stroke="{stroke}" stroke-width="2.4"/>'
                f'<circle cx="{f(x - r * 0.38)}" cy="{f(y - r * 0.4)}" r="{f(max(1.5, r * 0.22))}" fill="#ffffff"/>')
    out += (f'<path d="M25,42 Q30,35 38,34" {K.line_attrs(2.2, "#ffffff", 0.9)}/>')
    return Picture("brush_bubble.png", s, s, "teeth screen: a cluster of toothpaste foam (shown at scales 0.5 to 1)",
                   style.svg(s, s, out, defs, "foam"))


def pictures():
    for k in range(6):
        yield cavity(k)
    yield cavity_piece()
    for n, size in BLACK_DOTS.items():
        yield black_dot(n, size)
    for n, size in RED_DOTS.items():
        yield dot(f"red_dot{n}.png", size, style.CORAL, 50 + n, f"teeth screen: red dot {n} at the centre of a tooth")
    yield probe()
    yield brush_dab()
    for colour in GERMS:
        for frame in (1, 2):
            yield germ(colour, frame)
        yield plop(colour)
    yield bubble_cluster()
