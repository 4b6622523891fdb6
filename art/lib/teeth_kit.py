"""Geometry and drawing kit of the teeth screen's pictures (girl and boy).

The teeth screen is a stack of full-window layers and small sprites that must line up to
the pixel, so every picture of the screen is drawn from one model of each patient's
mouth, built here from the design positions of the teeth:

* each tooth gets a width from the distance to its neighbours (front teeth come out
  bigger, crowded side teeth narrower, as if turned away), a height by its kind
  (incisor, canine, molar) and a tilt that follows the curve of its row;
* the mouth opening, the gums, the lips and the water follow the rows.

Full-window pictures are drawn in picture pixels of the 1024 x 768 window (y down): a
design point (x, y) is the picture point (x, 768 - y). Small sprites are drawn around
their own centre, which is the design point the screen puts them at.
"""

from __future__ import annotations

import math
from dataclasses import dataclass, field

import style

W, H = 1024, 768

# ---- numbers and colours ---------------------------------------------------------------


def f(v: float) -> str:
    """Short number text for SVG attributes."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return s if s not in ("-0", "") else "0"


def pts(points) -> str:
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


def _rgb(c: str):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(a: str, b: str, t: float) -> str:
    """The colour between a (t = 0) and b (t = 1)."""
    ra, rb = _rgb(a), _rgb(b)
    return "#" + "".join(f"{max(0, min(255, round(x + (y - x) * t))):02x}" for x, y in zip(ra, rb))


def light(c: str, t: float = 0.45) -> str:
    return mix(c, "#ffffff", t)


def dark(c: str, t: float = 0.25) -> str:
    return mix(c, style.OUTLINE, t)


def radial(gid, stops, cx=0.35, cy=0.3, r=0.85, units="objectBoundingBox", fx=None, fy=None) -> str:
    """A radial gradient; stops are (offset, colour) or (offset, colour, opacity)."""
    s = ""
    for st in stops:
        op = f' stop-opacity="{f(st[2])}"' if len(st) > 2 else ""
        s += f'<stop offset="{f(st[0])}" stop-color="{st[1]}"{op}/>'
    extra = ""
    if fx is not None:
        extra = f' fx="{f(fx)}" fy="{f(fy)}"'
    u = "" if units == "objectBoundingBox" else f' gradientUnits="{units}"'
    return f'<radialGradient id="{gid}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{extra}{u}>{s}</radialGradient>'


def linear(gid, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox") -> str:
    s = ""
    for st in stops:
        op = f' stop-opacity="{f(st[2])}"' if len(st) > 2 else ""
        s += f'<stop offset="{f(st[0])}" stop-color="{st[1]}"{op}/>'
    u = "" if units == "objectBoundingBox" else f' gradientUnits="{units}"'
    return (f'<linearGradient id="{gid}" x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}"{u}>'
            f'{s}</linearGradient>')


def soft(gid: str, base: str, lift: float = 0.5, cx: float = 0.35, cy: float = 0.3) -> str:
    """The one soft gradient of a shape: a lighter tint of its colour near the light."""
    return style.soft_shade(gid, light(base, lift), base, cx, cy)


def line_attrs(width, color=style.OUTLINE, opacity=None) -> str:
    o = f' opacity="{f(opacity)}"' if opacity is not None else ""
    return (f'fill="none" stroke="{color}" stroke-width="{f(width)}" stroke-linecap="round" '
            f'stroke-linejoin="round"{o}')


# ---- smooth curves ---------------------------------------------------------------------


def smooth_closed(points, tension: float = 1.0) -> str:
    """A closed Catmull-Rom curve through the points, as cubic Beziers."""
    n = len(points)
    d = f"M{f(points[0][0])},{f(points[0][1])} "
    k = tension / 6.0
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        d += f"C{f(c1[0])},{f(c1[1])} {f(c2[0])},{f(c2[1])} {f(p2[0])},{f(p2[1])} "
    return d + "Z"


def smooth_open(points, tension: float = 1.0, move: bool = True) -> str:
    """An open Catmull-Rom curve through the points (the ends are their own neighbours)."""
    n = len(points)
    d = f"M{f(points[0][0])},{f(points[0][1])} " if move else f"L{f(points[0][0])},{f(points[0][1])} "
    k = tension / 6.0
    for i in range(n - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        d += f"C{f(c1[0])},{f(c1[1])} {f(c2[0])},{f(c2[1])} {f(p2[0])},{f(p2[1])} "
    return d


def sample_closed(points, per_segment: int = 12):
    """Points along the closed Catmull-Rom curve (for clipping and measuring)."""
    n = len(points)
    out = []
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        for s in range(per_segment):
            t = s / per_segment
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t
                                    + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                                    + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3) for j in (0, 1)))
    return out


def inside(poly, x, y) -> bool:
    """Even-odd point-in-polygon test."""
    c = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            xi = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if x < xi:
                c = not c
    return c


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def rounded_star(cx, cy, r_out, r_in, n=5, rot=-90.0, t=0.2) -> str:
    """A star with soft tips."""
    p = star_points(cx, cy, r_out, r_in, n, rot)
    d = []
    m = len(p)
    for i in range(m):
        a, b, c = p[i - 1], p[i], p[(i + 1) % m]
        s = (b[0] + (a[0] - b[0]) * t, b[1] + (a[1] - b[1]) * t)
        e = (b[0] + (c[0] - b[0]) * t, b[1] + (c[1] - b[1]) * t)
        d.append(("M" if i == 0 else "L") + f"{f(s[0])},{f(s[1])} Q{f(b[0])},{f(b[1])} {f(e[0])},{f(e[1])}")
    return " ".join(d) + " Z"


def twinkle(cx, cy, r, color="#ffffff", opacity=1.0, sw=None) -> str:
    """A four-pointed glint."""
    p = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.3
        a = math.radians(-90 + i * 45)
        p.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    o = style.outline(sw) if sw else 'stroke="none"'
    return f'<polygon points="{pts(p)}" fill="{color}" {o} opacity="{f(opacity)}"/>'


def blob(cx, cy, rx, ry, bumps=9, depth=0.08, phase=0.0, steps=None) -> str:
    """A soft bumpy blob: an ellipse whose edge waves in and out `bumps` times."""
    steps = steps or bumps * 4
    p = []
    for i in range(steps):
        a = 2 * math.pi * i / steps
        k = 1 + depth * math.cos(bumps * a + phase)
        p.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return smooth_closed(p)


# ---- the teeth ------------------------------------------------------------------------

KINDS = ("central", "lateral", "canine", "premolar", "molar")


@dataclass
class Tooth:
    n: int                  # tooth number, 1 = left end of the upper row
    row: str                # "up" or "dn"
    x: float                # design centre (y up)
    y: float
    hl: float               # half width to the left and to the right, along the row
    hr: float
    h: float                # visible crown height (edge of the gum to the biting edge)
    angle: float            # tilt in picture degrees (clockwise positive, y down)
    kind: str

    @property
    def px(self) -> float:
        return self.x

    @property
    def py(self) -> float:
        return H - self.y

    def to_picture(self, lx: float, ly: float):
        """A point of the tooth's own frame (centre 0,0, unrotated, y down) in window
        picture pixels."""
        a = math.radians(self.angle)
        return (self.px + lx * math.cos(a) - ly * math.sin(a),
                self.py + lx * math.sin(a) + ly * math.cos(a))

    @property
    def root_sign(self) -> int:
        """-1 when the root (gum end) is up in the picture (upper teeth), +1 below."""
        return -1 if self.row == "up" else 1

    def gum_point(self, t: float, beyond: float = 0.0):
        """A point on the gum edge of the crown: t = -1 left corner, 0 centre, 1 right."""
        lx = -self.hl * -t if t < 0 else self.hr * t
        return self.to_picture(lx, self.root_sign * (self.h / 2 + beyond))

    def bite_point(self, t: float, beyond: float = 0.0):
        lx = -self.hl * -t if t < 0 else self.hr * t
        return self.to_picture(lx, -self.root_sign * (self.h / 2 + beyond))


@dataclass
class Patient:
    who: str                          # "girl" or "boy"
    up: list = field(default_factory=list)
    dn: list = field(default_factory=list)

    @property
    def teeth(self):
        return self.up + self.dn

    def tooth(self, n: int) -> Tooth:
        return self.teeth[n - 1]

    @property
    def colours(self):
        return style.GIRL if self.who == "girl" else style.BOY


def _kinds(count: int):
    """Kinds from the left end to the right end of a row: molars at the ends, the two
    central incisors in the middle."""
    half = count // 2
    left = ["central", "lateral", "canine", "premolar", "molar"][:half]
    if half == 4:
        left = ["central", "lateral", "canine", "molar"]
    return list(reversed(left)) + left


HEIGHTS = {
    # visible crown heights by patient, row and kind
    ("girl", "up"): {"central": 50, "lateral": 47, "canine": 47, "premolar": 44, "molar": 43},
    ("girl", "dn"): {"central": 45, "lateral": 45, "canine": 45, "premolar": 43, "molar": 42},
    ("boy", "up"): {"central": 58, "lateral": 55, "canine": 53, "premolar": 50, "molar": 47},
    ("boy", "dn"): {"central": 54, "lateral": 53, "canine": 51, "premolar": 48, "molar": 45},
}

GAP = 1.6           # half the gap left between neighbouring teeth
MAX_HALF = 33.0     # no tooth half is wider than this


def _row(who, row, centres, first_n):
    count = len(centres)
    kinds = _kinds(count)
    out = []
    for i, (x, y) in enumerate(centres):
        dl = math.dist(centres[i - 1], (x, y)) if i > 0 else None
        dr = math.dist((x, y), centres[i + 1]) if i < count - 1 else None
        hl = dl / 2 - GAP if dl else None
        hr = dr / 2 - GAP if dr else None
        if hl is None:
            hl = min(hr + 2, MAX_HALF)
        if hr is None:
            hr = min(hl + 2, MAX_HALF)
        hl, hr = min(hl, MAX_HALF), min(hr, MAX_HALF)
        # tilt: the direction of the row through the neighbours, in picture degrees
        a = centres[max(i - 1, 0)]
        b = centres[min(i + 1, count - 1)]
        ang = math.degrees(math.atan2(-(b[1] - a[1]), b[0] - a[0])) * 0.85
        h = HEIGHTS[(who, row)][kinds[i]]
        out.append(Tooth(first_n + i, row, x, y, hl, hr, h, ang, kinds[i]))
    return out


GIRL_UP = [(353, 505), (403, 510), (453, 510), (509, 506), (570, 504), (625, 507), (674, 509), (711, 507)]
GIRL_DN = [(364, 442), (413, 439), (464, 437), (512, 435), (564, 433), (614, 435), (664, 440), (710, 447)]
BOY_UP = [(305, 536), (342, 530), (389, 522), (448, 515), (512, 512), (580, 515), (642, 528), (694, 538),
          (736, 552), (765, 558)]
BOY_DN = [(313, 438), (345, 430), (389, 423), (446, 419), (513, 422), (578, 431), (644, 443), (698, 455),
          (736, 465), (771, 477)]
# the boy's enamel overlays, one per tooth 1..19, drawn over his teeth
BOY_UP_WHITE = [(299, 545), (324, 555), (397, 524), (455, 526), (511, 528), (583, 523), (643, 538), (692, 550),
                (741, 573), (774, 574)]
BOY_DN_WHITE = [(304, 430), (332, 411), (398, 413), (457, 408), (516, 439), (584, 426), (654, 427), (708, 443),
                (744, 455)]

GIRL = Patient("girl", _row("girl", "up", GIRL_UP, 1), _row("girl", "dn", GIRL_DN, 9))
BOY = Patient("boy", _row("boy", "up", BOY_UP, 1), _row("boy", "dn", BOY_DN, 11))
PATIENTS = {"girl": GIRL, "boy": BOY}

# black teeth: (design position, tooth number underneath), and the hit probes on them
BLACK_TEETH = {
    "girl": [((571, 504), 5), ((710, 448), 16), ((465, 438), 11)],
    "boy": [((389, 522), 3), ((514, 512), 5), ((643, 527), 7)],
}
BLACK_PROBES = {
    "girl": [(571, 508), (711, 449), (460, 440)],
    "boy": [(384, 519), (513, 509), (644, 525)],
}
CAVITIES = {
    "girl": [(449, 425), (602, 524), (541, 519), (587, 423), (663, 455), (418, 465)],
    "boy": [(375, 496), (611, 454), (599, 535), (715, 523), (515, 447), (397, 459)],
}
BRACES = {
    # fitted position of the upper and lower braces, and the teeth they clip onto
    "girl": {"up": ((527, 498), [2, 3, 4, 5, 6, 7]), "dn": ((534, 436), [10, 11, 12, 13, 14, 15])},
    "boy": {"up": ((532, 535), [3, 4, 5, 6, 7, 8]), "dn": ((540, 456), [13, 14, 15, 16, 17, 18])},
}
BUBBLES = {
    "girl": [(322, 470, 1), (364, 510, 0.6), (371, 456, 0.8), (403, 477, 0.5), (409, 531, 0.7), (409, 418, 0.5),
             (448, 485, 0.7), (458, 426, 0.9), (481, 526, 1), (489, 466, 0.5), (512, 426, 0.7), (556, 466, 1),
             (547, 526, 0.5), (597, 523, 0.8), (667, 513, 1), (613, 481, 0.6), (622, 429, 0.8), (548, 392, 1),
             (660, 454, 0.6), (703, 464, 0.8), (692, 416, 0.6), (743, 495, 0.5), (459, 383, 0.8), (360, 408, 0.6),
             (748, 435, 0.7)],
    "boy": [(296, 539, 1), (341, 552, 0.6), (360, 499, 0.8), (410, 491, 0.5), (396, 543, 0.7), (434, 517, 0.5),
            (454, 536, 0.7), (461, 467, 0.9), (523, 508, 1), (562, 532, 0.5), (589, 488, 0.7), (631, 528, 1),
            (689, 551, 0.5), (699, 502, 0.8), (750, 544, 1), (777, 483, 0.6), (735, 472, 0.8), (673, 465, 1),
            (615, 462, 0.6), (613, 435, 0.8), (557, 451, 0.6), (570, 421, 0.5), (507, 438, 0.8), (458, 415, 0.6),
            (406, 443, 0.7), (362, 440, 0.5), (299, 456, 0.9), (544, 424, 0.5), (411, 413, 0.8), (724, 447, 0.6),
            (332, 424, 0.7), (585, 550, 1), (482, 545, 1)],
}


# ---- tooth shapes ---------------------------------------------------------------------


def crown_path(hl, hr, h, kind, row, root_ext=5.0, scale=1.0) -> str:
    """The outline of one crown in its own frame (centre 0,0, y down). The gum end is
    extended by root_ext so no gap shows under the gum; the biting edge is at h/2 from
    the centre (upper teeth bite downwards, lower teeth upwards)."""
    hl, hr, h = hl * scale, hr * scale, h * scale
    g = -h / 2 - root_ext          # gum end (drawn for an upper tooth, mirrored for lower)
    b = h / 2                      # biting edge
    w = hl + hr
    # the crown narrows a little towards the gum
    nl, nr = -hl * 0.9, hr * 0.9
    if kind in ("central", "lateral"):
        rc = min(hl, hr) * (0.42 if kind == "central" else 0.55)
        d = (f"M{f(nl)},{f(g)} L{f(nr)},{f(g)} "
             f"C{f(hr * 0.97)},{f(g + h * 0.35)} {f(hr)},{f(b - rc * 1.6)} {f(hr)},{f(b - rc)} "
             f"Q{f(hr)},{f(b)} {f(hr - rc)},{f(b + 0.5)} "
             f"Q{f((hr - hl) / 2)},{f(b + 2.5 * scale)} {f(-hl + rc)},{f(b + 0.5)} "
             f"Q{f(-hl)},{f(b)} {f(-hl)},{f(b - rc)} "
             f"C{f(-hl)},{f(b - rc * 1.6)} {f(-hl * 0.97)},{f(g + h * 0.35)} {f(nl)},{f(g)} Z")
    elif kind == "canine":
        tip = ((hr - hl) / 2, b + 4 * scale)
        d = (f"M{f(nl)},{f(g)} L{f(nr)},{f(g)} "
             f"C{f(hr)},{f(g + h * 0.4)} {f(hr * 1.02)},{f(b - h * 0.28)} {f(hr * 0.7)},{f(b - h * 0.08)} "
             f"Q{f(tip[0] + hr * 0.3)},{f(b + 2 * scale)} {f(tip[0])},{f(tip[1])} "
             f"Q{f(tip[0] - hl * 0.3)},{f(b + 2 * scale)} {f(-hl * 0.7)},{f(b - h * 0.08)} "
             f"C{f(-hl * 1.02)},{f(b - h * 0.28)} {f(-hl)},{f(g + h * 0.4)} {f(nl)},{f(g)} Z")
    else:
        # premolars and molars: a broad crown with two soft cusps
        mid = (hr - hl) / 2
        rc = min(hl, hr) * 0.5
        d = (f"M{f(nl)},{f(g)} L{f(nr)},{f(g)} "
             f"C{f(hr * 1.02)},{f(g + h * 0.4)} {f(hr)},{f(b - rc * 1.5)} {f(hr * 0.92)},{f(b - rc * 0.45)} "
             f"Q{f(hr * 0.75)},{f(b + 2.5 * scale)} {f(mid + w * 0.2)},{f(b + 1.5 * scale)} "
             f"Q{f(mid)},{f(b - 1.5 * scale)} {f(mid - w * 0.2)},{f(b + 1.5 * scale)} "
             f"Q{f(-hl * 0.75)},{f(b + 2.5 * scale)} {f(-hl * 0.92)},{f(b - rc * 0.45)} "
             f"C{f(-hl)},{f(b - rc * 1.5)} {f(-hl * 1.02)},{f(g + h * 0.4)} {f(nl)},{f(g)} Z")
    if row == "dn":
        return f'<path d="{d}" transform="scale(1,-1)"/>'
    return f'<path d="{d}"/>'


def crown_d(t: Tooth, root_ext=5.0, scale=1.0, kind=None) -> str:
    """A bare <path/> element of a tooth's crown (style it with styled())."""
    return crown_path(t.hl, t.hr, t.h, kind or t.kind, t.row, root_ext, scale)


def styled(path_el: str, attrs: str) -> str:
    """Give a bare <path .../> element its fill and stroke."""
    return path_el.replace("<path ", f"<path {attrs} ", 1)


def tooth_canvas(t: Tooth, pad: float = 6.0, root_ext: float = 5.0, scale: float = 1.0):
    """The size of a picture centred on the tooth that holds its rotated crown."""
    a = math.radians(t.angle)
    xs, ys = [], []
    for lx in (-t.hl * scale * 1.03, t.hr * scale * 1.03):
        for ly in (-(t.h * scale / 2 + root_ext + 1), t.h * scale / 2 + 5 * scale):
            ly2 = ly if t.row == "up" else -ly
            xs.append(lx * math.cos(a) - ly2 * math.sin(a))
            ys.append(lx * math.sin(a) + ly2 * math.cos(a))
    hw = max(abs(v) for v in xs) + pad
    hh = max(abs(v) for v in ys) + pad
    return 2 * math.ceil(hw), 2 * math.ceil(hh)


TOOTH_SW = 3.5      # outline of a tooth


def enamel_defs(gid: str, row: str, base: str = style.TOOTH, shade: str = style.TOOTH_SHADE) -> str:
    """The soft enamel gradient: light near the biting edge's upper left, warmer towards
    the gum."""
    cy = 0.58 if row == "up" else 0.42
    return radial(gid, [(0, "#fdfaf2"), (0.45, mix(base, shade, 0.45)), (0.85, shade),
                        (1, mix(shade, "#c9bda2", 0.45))], 0.5, cy, 0.72)


def tooth_body(t: Tooth, gid: str, shine: bool = True, fill: str | None = None,
               sw: float = TOOTH_SW, scale: float = 1.0, stroke: str = style.OUTLINE) -> str:
    """The crown drawn at (0, 0) of the current frame, rotated to the tooth's tilt."""
    el = crown_d(t, scale=scale)
    body = styled(el, f'fill="{fill or f"url(#{gid})"}" stroke="{stroke}" stroke-width="{f(sw)}" '
                      f'stroke-linejoin="round"')
    if shine:
        body += tooth_shine(t, scale)
    return f'<g transform="rotate({f(t.angle)})">{body}</g>'


def tooth_shine(t: Tooth, scale: float = 1.0, opacity: float = 0.85) -> str:
    """A soft highlight on the visible crown: a curved streak and a dot, in the tooth's
    unrotated frame."""
    s = -1 if t.row == "up" else 1     # towards the gum
    w = (t.hl + t.hr) * scale
    x0 = -t.hl * scale + w * 0.24
    y_mid = -s * t.h * scale * 0.02
    y0 = y_mid + s * t.h * scale * 0.18
    y1 = y_mid - s * t.h * scale * 0.2
    return (f'<path d="M{f(x0)},{f(y0)} Q{f(x0 - w * 0.05)},{f((y0 + y1) / 2)} {f(x0 + w * 0.02)},{f(y1)}" '
            f'{line_attrs(max(2.5, w * 0.085), "#ffffff", opacity)}/>'
            f'<circle cx="{f(x0 + w * 0.05)}" cy="{f(y1 - s * t.h * scale * 0.12)}" r="{f(max(1.4, w * 0.035))}" '
            f'fill="#ffffff" opacity="{f(opacity)}"/>')


# ---- the mouth ------------------------------------------------------------------------

GUM_H = {"girl": 22.0, "boy": 23.0}          # gum band above / below the crowns
CORNER = {"girl": 62.0, "boy": 56.0}         # open mouth beyond the last teeth
LIP_UP = {"girl": 22.0, "boy": 20.0}
LIP_DN = {"girl": 30.0, "boy": 28.0}


def _smooth_line(points, passes=2):
    """Average each inner point with its neighbours (keeps the ends)."""
    p = list(points)
    for _ in range(passes):
        q = [p[0]]
        for i in range(1, len(p) - 1):
            q.append(((p[i - 1][0] + 2 * p[i][0] + p[i + 1][0]) / 4,
                      (p[i - 1][1] + 2 * p[i][1] + p[i + 1][1]) / 4))
        q.append(p[-1])
        p = q
    return p


def _edge(teeth, extra, passes):
    out = []
    for t in teeth:
        out.append(t.gum_point(-1, extra))
        out.append(t.gum_point(0, extra))
        out.append(t.gum_point(1, extra))
    return _smooth_line(out, passes)


def upper_edge(p: Patient, extra: float, passes: int = 3):
    """Points along the upper teeth, `extra` pixels beyond their gum ends (left to right)."""
    return _edge(p.up, extra, passes)


def lower_edge(p: Patient, extra: float, passes: int = 3):
    return _edge(p.dn, extra, passes)


def corners(p: Patient):
    """The left and right corners of the open mouth."""
    c = CORNER[p.who]
    u0, d0, u1, d1 = p.up[0], p.dn[0], p.up[-1], p.dn[-1]
    lx = min(u0.to_picture(-u0.hl, 0)[0], d0.to_picture(-d0.hl, 0)[0]) - c
    rx = max(u1.to_picture(u1.hr, 0)[0], d1.to_picture(d1.hr, 0)[0]) + c
    ly = (u0.py + d0.py) / 2 + 4
    ry = (u1.py + d1.py) / 2 + 4
    return (lx, ly), (rx, ry)


def _pick(line, count):
    """`count` points spread evenly along a polyline (by index), ends included."""
    n = len(line)
    return [line[round(i * (n - 1) / (count - 1))] for i in range(count)]


def opening_points(p: Patient, grow: float = 0.0):
    """The outline of the open mouth (where the lips' inner edge is), clockwise from the
    left corner; `grow` pushes it outwards. Each corner is a pair of close points, so
    the curve rounds it off."""
    g = GUM_H[p.who]
    up = _pick(upper_edge(p, g + grow, 8), 7)
    dn = _pick(lower_edge(p, g + grow, 8), 7)
    (lx, ly), (rx, ry) = corners(p)
    lx -= grow
    rx += grow
    u_first, u_last = up[0], up[-1]
    d_first, d_last = dn[0], dn[-1]
    left_up = (lx + (u_first[0] - lx) * 0.4, u_first[1] + (ly - u_first[1]) * 0.3)
    right_up = (rx - (rx - u_last[0]) * 0.4, u_last[1] + (ry - u_last[1]) * 0.3)
    left_dn = (lx + (d_first[0] - lx) * 0.4, d_first[1] + (ly - d_first[1]) * 0.3)
    right_dn = (rx - (rx - d_last[0]) * 0.4, d_last[1] + (ry - d_last[1]) * 0.3)
    r = 5.0
    return ([(lx + 2, ly + r), (lx + 2, ly - r), left_up] + up + [right_up, (rx - 2, ry - r), (rx - 2, ry + r),
                                                                  right_dn] + list(reversed(dn)) + [left_dn])


def _centroid(points):
    return sum(x for x, y in points) / len(points), sum(y for x, y in points) / len(points)


def lips_outer_points(p: Patient):
    """The outer edge of the lips around the open mouth: the opening pushed outwards,
    thickest in the middle, thin at the corners, with a soft cupid's bow."""
    op = opening_points(p)
    (lx, ly), (rx, ry) = corners(p)
    cx = (lx + rx) / 2
    ox, oy = _centroid(op)
    lu, ld = LIP_UP[p.who], LIP_DN[p.who]
    n = len(op)
    out = []
    for i, (x, y) in enumerate(op):
        a, b = op[i - 1], op[(i + 1) % n]
        nx, ny = (b[1] - a[1]), -(b[0] - a[0])
        ln = math.hypot(nx, ny) or 1.0
        nx, ny = nx / ln, ny / ln
        if nx * (x - ox) + ny * (y - oy) < 0:
            nx, ny = -nx, -ny
        tpos = 1 - min(1.0, abs(x - cx) / ((rx - lx) / 2))
        k = 0.3 + 0.7 * math.sin(tpos * math.pi / 2)
        if i in (0, 1, 11, 12):          # the corners
            out.append((x + nx * 12, y + ny * 12))
        elif y < oy:
            bow = 5 * math.exp(-((x - cx) / 22) ** 2)
            out.append((x + nx * lu * k, y + ny * lu * k + bow))
        else:
            out.append((x + nx * ld * k, y + ny * ld * k))
    return out


def lip_middle(p: Patient, row: str, x0: float, x1: float, at: float = 0.55, count: int = 5):
    """Points across the middle of the upper or lower lip between x0 and x1 (for shines):
    `at` is the way from the inner edge (0) to the outer edge (1)."""
    inner = sample_closed(opening_points(p), 16)
    outer = sample_closed(lips_outer_points(p), 16)
    oy = _centroid(inner)[1]
    out = []
    for i in range(count):
        x = x0 + (x1 - x0) * i / (count - 1)

        def edge(poly):
            ys = [pt[1] for pt in poly if abs(pt[0] - x) < 6 and ((pt[1] < oy) == (row == "up"))]
            return (min(ys) if row == "up" else max(ys)) if ys else None
        yi, yo = edge(inner), edge(outer)
        if yi is None or yo is None:
            continue
        out.append((x, yi + (yo - yi) * at))
    return out


def opening_path(p: Patient, grow: float = 0.0) -> str:
    return smooth_closed(opening_points(p, grow))


def opening_polygon(p: Patient, grow: float = 0.0):
    return sample_closed(opening_points(p, grow), 16)


def scallop_points(p: Patient, row: str, cover: float = 5.0, papilla: float = 14.0, samples: int = 10,
                   depth: float | None = None):
    """The scalloped edge of the gum along one row, left to right: an arch over each crown
    that covers `cover` pixels of it in the middle and dips to `papilla` pixels between
    the teeth. With `depth` the line is flat instead, that far inside the crowns."""
    teeth = p.up if row == "up" else p.dn
    out = []
    for t in teeth:
        for i in range(samples + 1):
            u = -1 + 2 * i / samples
            lx = u * (t.hr if u > 0 else t.hl)
            c = depth if depth is not None else cover + (papilla - cover) * abs(u) ** 2.2
            out.append(t.to_picture(lx, t.root_sign * (t.h / 2 - c)))
    return out


def gum_region(p: Patient, row: str, line, reach: float = 26.0) -> str:
    """A closed path from a line along the teeth out past the lips' edge, with rounded
    ends that fade into the mouth's corners. Clip it with the opening."""
    (lx, ly), (rx, ry) = corners(p)
    sign = -1 if row == "up" else 1                      # towards the gum (picture y)
    a, b = line[0], line[-1]
    far = -200 if row == "up" else H + 200
    start = [(lx - 60, far), (lx - 40, ly + sign * 30), (a[0] - reach * 1.1, a[1] + sign * 6),
             (a[0] - reach * 0.45, a[1] + sign * 1)]
    end = [(b[0] + reach * 0.45, b[1] + sign * 1), (b[0] + reach * 1.1, b[1] + sign * 6),
           (rx + 40, ry + sign * 30), (rx + 60, far)]
    d = smooth_open(start[1:] + [a], 0.8, move=False)
    d = f"M{f(start[0][0])},{f(start[0][1])} " + d
    d += "".join(f"L{f(x)},{f(y)} " for x, y in line[1:])
    d += smooth_open([b] + end[:-1], 0.8, move=False)
    d += f"L{f(end[-1][0])},{f(end[-1][1])} Z"
    return d



# ---- where a crown is visible -----------------------------------------------------------


def crown_inset(t: Tooth, x: float, y: float, bridge: float = 0.0) -> float:
    """How far (pixels) the picture point lies inside the visible part of the crown: the
    crown less its rounded corners and the strip the gum margin covers. Negative when
    outside. `bridge` widens the crown sideways (to count the thin gap to a neighbour as
    part of the row)."""
    a = math.radians(t.angle)
    dx, dy = x - t.px, y - t.py
    lx = dx * math.cos(a) + dy * math.sin(a)
    ly = -dx * math.sin(a) + dy * math.cos(a)
    # in the tooth's own frame with the gum end at -h/2 (upper teeth)
    if t.row == "dn":
        ly = -ly
    half = t.hr if lx > 0 else t.hl
    u = min(1.0, abs(lx) / half)
    cover = 5.0 + (14.0 - 5.0) * u ** 2.2
    side = half + bridge - abs(lx) - TOOTH_SW / 2
    gum = ly - (-t.h / 2 + cover) - 1.5
    bite = t.h / 2 - ly - TOOTH_SW / 2
    # rounded corners at the biting edge
    r = min(t.hl, t.hr) * 0.5
    corner = 1e9
    if bite < r and side < r:
        corner = r - math.hypot(r - bite, r - side)
    return min(side, gum, bite, corner)


def on_teeth(p: Patient, x: float, y: float, bridge: float = 0.0) -> float:
    """The best inset of a picture point over all the patient's teeth."""
    return max(crown_inset(t, x, y, bridge) for t in p.teeth)


def disc_on_teeth(p: Patient, x: float, y: float, r: float, bridge: float = 0.0) -> float:
    """The worst inset over a disc of radius r at a picture point: positive when the
    whole disc lies on visible crowns (with `bridge`, also across the thin gap between
    two neighbours of a row)."""
    worst = on_teeth(p, x, y, bridge)
    for k in range(12):
        ang = 2 * math.pi * k / 12
        worst = min(worst, on_teeth(p, x + r * math.cos(ang), y + r * math.sin(ang), bridge))
    return worst


def hole_offset(k: int, r: float, reach: int = 22):
    """Where to draw cavity k's hole inside its picture (picture pixels from the centre)
    so that it sits on a tooth at the girl's and at the boy's position alike: the
    smallest offset with the largest margin."""
    best = None
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            m = min(disc_on_teeth(PATIENTS[w], CAVITIES[w][k][0] + dx, H - CAVITIES[w][k][1] + dy, r, 4.0)
                    for w in ("girl", "boy"))
            score = min(m, 2.5) - 0.15 * math.hypot(dx, dy)
            if best is None or score > best[0]:
                best = (score, dx, dy, m)
    return best[1], best[2], best[3]


# Where each cavity's hole is drawn inside its picture (picture pixels from the centre),
# as hole_offset() finds them for a hole of radius HOLE_R; kept here because the search
# takes seconds. art/lib/teeth_check.py verifies them.
HOLE_R = 10.0
HOLE_OFFSETS = [(3, -15), (12, 15), (-14, 12), (-10, -11), (1, 12), (-17, 22)]


# ---- tools ----------------------------------------------------------------------------
# Picture sizes of the tools, and where their working point is: design points from the
# picture's centre (y up), before the -90 degree turn of the tools that turn while held.

TOOL_SIZES = {
    "cavity_remover_btn.png": (230, 270),
    "brush.png": (150, 330),
    "brush_btn.png": (330, 100),
    "shower.png": (700, 680),
    "germs_remover_btn1.png": (360, 130),
    "blackdot_remover_btn1.png": (360, 110),
    "black_dent_remover_btn.png": (300, 120),
    "black_dent_remover_ani1.png": (170, 280),
    "remove_water.png": (560, 760),
}
TOOL_TIPS = {
    "cavity_remover_btn.png": (-75, 110),
    "brush.png": (30, 140),
    "shower.png": (315, 320),
    # turned by -90 degrees while held, which puts the tip at (-10, 160)
    "germs_remover_btn1.png": (160, 10),
    "blackdot_remover_btn1.png": (160, 10),
    "black_dent_remover_ani1.png": (10, 110),
    "remove_water.png": (-250, 350),
}
# the frames and twins that share a size and a tip
for _a, _b in (("germs_remover_btn2.png", "germs_remover_btn1.png"),
               ("blackdot_remover_btn2.png", "blackdot_remover_btn1.png"),
               ("reddot_remover1.png", "blackdot_remover_btn1.png"),
               ("reddot_remover2.png", "blackdot_remover_btn1.png"),
               ("black_dent_remover_ani2.png", "black_dent_remover_ani1.png")):
    TOOL_SIZES[_a] = TOOL_SIZES[_b]
    TOOL_TIPS[_a] = TOOL_TIPS[_b]


def tool_tip_px(name):
    """A tool's tip in its picture's pixels (y down)."""
    w, h = TOOL_SIZES[name]
    dx, dy = TOOL_TIPS[name]
    return w / 2 + dx, h / 2 - dy
