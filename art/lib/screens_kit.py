"""Drawing kit of the splash, home and patient-selection pictures, the shared buttons and
the task titles.

Everything here returns SVG fragments in the shared look of style.py: bold plum
outlines, one soft gradient per shape and a small shine. Shapes are drawn around a
given centre so a maker can place them anywhere on its canvas.
"""

from __future__ import annotations

import math
import struct
from functools import lru_cache
from pathlib import Path

import style

# ---- colour helpers -------------------------------------------------------------------


def _rgb(c: str):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(a: str, b: str, t: float) -> str:
    """Colour between a (t = 0) and b (t = 1)."""
    ra, rb = _rgb(a), _rgb(b)
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ra, rb))


def light(c: str, t: float = 0.45) -> str:
    return mix(c, "#ffffff", t)


def dark(c: str, t: float = 0.25) -> str:
    return mix(c, style.OUTLINE, t)


def f(v: float) -> str:
    """Short number text for SVG attributes."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return s if s not in ("-0", "") else "0"


def pts(points) -> str:
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


def grad(gid: str, base: str, lift: float = 0.5, cx: float = 0.35, cy: float = 0.3) -> str:
    """The one soft gradient of a shape: a lighter tint of its colour near the top left."""
    return style.soft_shade(gid, light(base, lift), base, cx, cy)


def vgrad(gid: str, top: str, bottom: str, stops=None) -> str:
    """Top-to-bottom linear gradient (skies, walls, floors)."""
    if stops is None:
        stops = [(0, top), (1, bottom)]
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">{s}</linearGradient>'


# ---- font metrics (advance widths from the TrueType tables) ---------------------------

FONT_FILES = {
    ("Andika", "bold"): "/usr/share/fonts/truetype/andika/Andika-Bold.ttf",
    ("Andika", "normal"): "/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
}


@lru_cache(maxsize=None)
def _font_widths(path: str):
    """(units per em, {codepoint: advance}) read from the font's cmap and hmtx."""
    data = Path(path).read_bytes()
    num = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(num):
        tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag.decode("latin-1")] = (off, length)
    upem = struct.unpack(">H", data[tables["head"][0] + 18:tables["head"][0] + 20])[0]
    nmetrics = struct.unpack(">H", data[tables["hhea"][0] + 34:tables["hhea"][0] + 36])[0]
    hmtx = tables["hmtx"][0]
    advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0]
                for i in range(nmetrics)]
    cmap = tables["cmap"][0]
    n_sub = struct.unpack(">H", data[cmap + 2:cmap + 4])[0]
    glyph_of = {}
    for i in range(n_sub):
        plat, enc, off = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        sub = cmap + off
        if plat != 3 or enc != 1 or struct.unpack(">H", data[sub:sub + 2])[0] != 4:
            continue
        segx2 = struct.unpack(">H", data[sub + 6:sub + 8])[0]
        seg = segx2 // 2
        ends = struct.unpack(f">{seg}H", data[sub + 14:sub + 14 + segx2])
        starts = struct.unpack(f">{seg}H", data[sub + 16 + segx2:sub + 16 + 2 * segx2])
        deltas = struct.unpack(f">{seg}h", data[sub + 16 + 2 * segx2:sub + 16 + 3 * segx2])
        ro_at = sub + 16 + 3 * segx2
        ranges = struct.unpack(f">{seg}H", data[ro_at:ro_at + segx2])
        for s in range(seg):
            for c in range(starts[s], min(ends[s], 0x2FF) + 1):
                if ranges[s] == 0:
                    g = (c + deltas[s]) & 0xFFFF
                else:
                    at = ro_at + 2 * s + ranges[s] + 2 * (c - starts[s])
                    g = struct.unpack(">H", data[at:at + 2])[0]
                    if g:
                        g = (g + deltas[s]) & 0xFFFF
                glyph_of[c] = g
        break
    widths = {c: advances[min(g, nmetrics - 1)] for c, g in glyph_of.items()}
    return upem, widths


def text_width(text: str, size: float, family: str = style.FONT, weight: str = "bold") -> float:
    """Width in pixels of one line of text set in the game's font."""
    upem, widths = _font_widths(FONT_FILES[(family, weight)])
    fallback = widths.get(ord("n"), upem // 2)
    return sum(widths.get(ord(ch), fallback) for ch in text) * size / upem


def fit_size(lines, max_width: float, max_size: float, outline_frac: float = 0.16) -> float:
    """The biggest font size (up to max_size) at which every line, outline included,
    fits in max_width."""
    widest = max(text_width(t, 1.0) for t in lines)
    return min(max_size, max_width / (widest + outline_frac))


# ---- small shapes ---------------------------------------------------------------------


def sparkle(cx, cy, r, color=style.WHITE, opacity=1.0, outline=True) -> str:
    """A four-pointed twinkle."""
    p = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.28
        a = math.radians(-90 + i * 45)
        p.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    o = style.outline(max(1.5, r * 0.12)) if outline else 'stroke="none"'
    return f'<polygon points="{pts(p)}" fill="{color}" {o} opacity="{opacity}"/>'


def cloud(cx, cy, w, h, gid="cloudg", sw=style.STROKE, fill=None) -> str:
    """A fluffy cloud with a flat-ish bottom; (cx, cy) is the centre of its base line
    area, w x h its size."""
    fill = fill or f"url(#{gid})"
    # puffs along the top, a rounded flat base
    x0, x1 = cx - w / 2, cx + w / 2
    yb = cy + h / 2
    d = (f"M{f(x0 + h * 0.3)},{f(yb)} "
         f"C{f(x0 - h * 0.05)},{f(yb)} {f(x0 - h * 0.05)},{f(yb - h * 0.55)} {f(x0 + w * 0.12)},{f(yb - h * 0.55)} "
         f"C{f(x0 + w * 0.12)},{f(yb - h * 1.0)} {f(x0 + w * 0.42)},{f(yb - h * 1.08)} {f(x0 + w * 0.48)},{f(yb - h * 0.82)} "
         f"C{f(x0 + w * 0.55)},{f(yb - h * 1.18)} {f(x0 + w * 0.86)},{f(yb - h * 1.05)} {f(x0 + w * 0.84)},{f(yb - h * 0.6)} "
         f"C{f(x1 + h * 0.08)},{f(yb - h * 0.62)} {f(x1 + h * 0.08)},{f(yb)} {f(x1 - h * 0.3)},{f(yb)} Z")
    return f'<path d="{d}" fill="{fill}" {style.outline(sw)}/>'


# ---- buttons --------------------------------------------------------------------------


def disc_button(gid: str, cx: float, cy: float, r: float, base: str, icon: str = "") -> tuple:
    """A round push button: flat shadow, dark rim, soft face, shine, white icon.
    Returns (defs, body)."""
    rim = dark(base, 0.35)
    defs = grad(gid, base, 0.55, 0.38, 0.28)
    sw = style.STROKE_SMALL + 1
    body = (
        f'<ellipse cx="{f(cx)}" cy="{f(cy + r * 0.1)}" rx="{f(r)}" ry="{f(r)}" fill="{style.OUTLINE}" opacity="0.25"/>'
        f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r - sw / 2)}" fill="{rim}" {style.outline(sw)}/>'
        f'<circle cx="{f(cx)}" cy="{f(cy - r * 0.06)}" r="{f(r * 0.84)}" fill="url(#{gid})"/>'
        f'<path d="M{f(cx - r * 0.58)},{f(cy - r * 0.42)} A{f(r * 0.72)},{f(r * 0.72)} 0 0 1 {f(cx + r * 0.2)},{f(cy - r * 0.76)}" '
        f'fill="none" stroke="#ffffff" stroke-width="{f(r * 0.11)}" stroke-linecap="round" opacity="0.7"/>'
        + icon)
    return defs, body


def icon_style(sw: float) -> str:
    """White icon filling with the dark outline painted under it."""
    return (f'fill="#ffffff" stroke="{style.OUTLINE}" stroke-width="{f(sw)}" '
            f'stroke-linejoin="round" stroke-linecap="round" paint-order="stroke"')


def icon_play(cx, cy, s) -> str:
    """Rounded play triangle of size s (height)."""
    h = s
    w = s * 0.9
    x0 = cx - w * 0.4
    p = [(x0, cy - h / 2), (x0 + w, cy), (x0, cy + h / 2)]
    return (f'<polygon points="{pts(p)}" {icon_style(s * 0.16)}/>'
            f'<polygon points="{pts(p)}" fill="#ffffff" stroke="#ffffff" stroke-width="{f(s * 0.08)}" stroke-linejoin="round"/>')


def icon_house(cx, cy, s) -> str:
    w = s
    d = (f"M{f(cx)},{f(cy - s * 0.52)} L{f(cx + w * 0.55)},{f(cy - s * 0.02)} "
         f"L{f(cx + w * 0.38)},{f(cy - s * 0.02)} L{f(cx + w * 0.38)},{f(cy + s * 0.46)} "
         f"L{f(cx + w * 0.1)},{f(cy + s * 0.46)} L{f(cx + w * 0.1)},{f(cy + s * 0.16)} "
         f"L{f(cx - w * 0.1)},{f(cy + s * 0.16)} L{f(cx - w * 0.1)},{f(cy + s * 0.46)} "
         f"L{f(cx - w * 0.38)},{f(cy + s * 0.46)} L{f(cx - w * 0.38)},{f(cy - s * 0.02)} "
         f"L{f(cx - w * 0.55)},{f(cy - s * 0.02)} Z")
    chimney = (f'<rect x="{f(cx + w * 0.22)}" y="{f(cy - s * 0.5)}" width="{f(w * 0.13)}" '
               f'height="{f(s * 0.26)}" rx="2" {icon_style(s * 0.13)}/>')
    return chimney + f'<path d="{d}" {icon_style(s * 0.13)}/>'


def icon_grid(cx, cy, s) -> str:
    """Four rounded tiles: the menu / level choice."""
    out = []
    t = s * 0.4
    g = s * 0.12
    for dx in (-1, 1):
        for dy in (-1, 1):
            x = cx + dx * (g / 2 + t / 2) - t / 2
            y = cy + dy * (g / 2 + t / 2) - t / 2
            out.append(f'<rect x="{f(x)}" y="{f(y)}" width="{f(t)}" height="{f(t)}" '
                       f'rx="{f(t * 0.28)}" {icon_style(s * 0.12)}/>')
    return "".join(out)


def icon_gear(cx, cy, s, hole_color) -> str:
    teeth = 8
    r_out, r_in = s * 0.5, s * 0.36
    p = []
    for i in range(teeth):
        a0 = 2 * math.pi * i / teeth
        for da, r in ((-0.2, r_in), (-0.13, r_out), (0.13, r_out), (0.2, r_in)):
            a = a0 + da
            p.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return (f'<polygon points="{pts(p)}" {icon_style(s * 0.12)}/>'
            f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(s * 0.15)}" fill="{hole_color}" {style.outline(s * 0.08)}/>')


def icon_speaker(cx, cy, s, waves=True, crossed=False) -> str:
    x = cx - s * 0.22
    body = (f"M{f(x - s * 0.3)},{f(cy - s * 0.14)} L{f(x - s * 0.08)},{f(cy - s * 0.14)} "
            f"L{f(x + s * 0.2)},{f(cy - s * 0.4)} L{f(x + s * 0.2)},{f(cy + s * 0.4)} "
            f"L{f(x - s * 0.08)},{f(cy + s * 0.14)} L{f(x - s * 0.3)},{f(cy + s * 0.14)} Z")
    out = f'<path d="{body}" {icon_style(s * 0.12)}/>'
    if waves:
        for k, r in enumerate((s * 0.22, s * 0.4)):
            a = math.radians(40)
            x0 = x + s * 0.22
            d = (f"M{f(x0 + r * math.cos(a))},{f(cy - r * math.sin(a))} "
                 f"A{f(r)},{f(r)} 0 0 1 {f(x0 + r * math.cos(a))},{f(cy + r * math.sin(a))}")
            out += (f'<path d="{d}" fill="none" stroke="{style.OUTLINE}" stroke-width="{f(s * 0.2)}" stroke-linecap="round"/>'
                    f'<path d="{d}" fill="none" stroke="#ffffff" stroke-width="{f(s * 0.09)}" stroke-linecap="round"/>')
    if crossed:
        x0, x1 = x + s * 0.36, x + s * 0.72
        for (a, b, c, d_) in ((x0, cy - s * 0.18, x1, cy + s * 0.18), (x0, cy + s * 0.18, x1, cy - s * 0.18)):
            out += (f'<line x1="{f(a)}" y1="{f(b)}" x2="{f(c)}" y2="{f(d_)}" stroke="{style.OUTLINE}" '
                    f'stroke-width="{f(s * 0.22)}" stroke-linecap="round"/>'
                    f'<line x1="{f(a)}" y1="{f(b)}" x2="{f(c)}" y2="{f(d_)}" stroke="{style.CORAL}" '
                    f'stroke-width="{f(s * 0.11)}" stroke-linecap="round"/>')
    return out


def icon_arrow(cx, cy, s, direction=1) -> str:
    """A fat rounded arrow pointing right (direction 1) or left (-1)."""
    k = direction
    p = [(-0.42, -0.13), (0.02, -0.13), (0.02, -0.38), (0.46, 0.0), (0.02, 0.38), (0.02, 0.13), (-0.42, 0.13)]
    q = [(cx + k * x * s, cy + y * s) for x, y in p]
    return f'<polygon points="{pts(q)}" {icon_style(s * 0.13)}/>'


def icon_share(cx, cy, s) -> str:
    """Three linked dots, the share sign."""
    a = (cx + s * 0.28, cy - s * 0.3)
    b = (cx - s * 0.3, cy)
    c = (cx + s * 0.28, cy + s * 0.3)
    lines = ""
    for p, q in ((a, b), (b, c)):
        lines += (f'<line x1="{f(p[0])}" y1="{f(p[1])}" x2="{f(q[0])}" y2="{f(q[1])}" stroke="{style.OUTLINE}" '
                  f'stroke-width="{f(s * 0.22)}" stroke-linecap="round"/>'
                  f'<line x1="{f(p[0])}" y1="{f(p[1])}" x2="{f(q[0])}" y2="{f(q[1])}" stroke="#ffffff" '
                  f'stroke-width="{f(s * 0.1)}" stroke-linecap="round"/>')
    dots = "".join(f'<circle cx="{f(p[0])}" cy="{f(p[1])}" r="{f(s * 0.16)}" {icon_style(s * 0.11)}/>'
                   for p in (a, b, c))
    return lines + dots


# ---- the tooth mascot -----------------------------------------------------------------


def tooth_path(cx, cy, w, h) -> str:
    """A molar-like cartoon tooth: a soft crown with two rounded roots."""
    x0, x1 = cx - w / 2, cx + w / 2
    y0, y1 = cy - h / 2, cy + h / 2
    d = (f"M{f(cx)},{f(y0 + h * 0.1)} "
         f"C{f(cx - w * 0.16)},{f(y0 - h * 0.02)} {f(x0 - w * 0.02)},{f(y0 - h * 0.02)} {f(x0)},{f(y0 + h * 0.3)} "
         f"C{f(x0 + w * 0.01)},{f(y0 + h * 0.6)} {f(x0 + w * 0.12)},{f(y1 - h * 0.15)} {f(x0 + w * 0.2)},{f(y1 - h * 0.03)} "
         f"C{f(x0 + w * 0.26)},{f(y1 + h * 0.04)} {f(x0 + w * 0.37)},{f(y1)} {f(x0 + w * 0.39)},{f(y1 - h * 0.1)} "
         f"C{f(x0 + w * 0.42)},{f(y1 - h * 0.24)} {f(cx - w * 0.06)},{f(y1 - h * 0.3)} {f(cx)},{f(y1 - h * 0.3)} "
         f"C{f(cx + w * 0.06)},{f(y1 - h * 0.3)} {f(x1 - w * 0.42)},{f(y1 - h * 0.24)} {f(x1 - w * 0.39)},{f(y1 - h * 0.1)} "
         f"C{f(x1 - w * 0.37)},{f(y1)} {f(x1 - w * 0.26)},{f(y1 + h * 0.04)} {f(x1 - w * 0.2)},{f(y1 - h * 0.03)} "
         f"C{f(x1 - w * 0.12)},{f(y1 - h * 0.15)} {f(x1 - w * 0.01)},{f(y0 + h * 0.6)} {f(x1)},{f(y0 + h * 0.3)} "
         f"C{f(x1 + w * 0.02)},{f(y0 - h * 0.02)} {f(cx + w * 0.16)},{f(y0 - h * 0.02)} {f(cx)},{f(y0 + h * 0.1)} Z")
    return d


def tooth_mascot(uid: str, cx: float, cy: float, w: float, h: float, sw: float = style.STROKE,
                 wink: bool = False, cheeks: bool = True, mouth: str = "grin") -> tuple:
    """The game's smiling tooth. Returns (defs, body)."""
    gid = f"{uid}_tg"
    defs = style.soft_shade(gid, "#ffffff", style.TOOTH_SHADE, 0.38, 0.25)
    d = tooth_path(cx, cy, w, h)
    body = f'<path d="{d}" fill="url(#{gid})" {style.outline(sw)}/>'
    # crown shine
    body += (f'<path d="M{f(cx - w * 0.36)},{f(cy - h * 0.18)} C{f(cx - w * 0.36)},{f(cy - h * 0.36)} '
             f'{f(cx - w * 0.22)},{f(cy - h * 0.42)} {f(cx - w * 0.1)},{f(cy - h * 0.4)}" fill="none" '
             f'stroke="#ffffff" stroke-width="{f(w * 0.07)}" stroke-linecap="round"/>')
    ex = w * 0.17
    ey = cy - h * 0.08
    er = w * 0.075
    for side in (-1, 1):
        x = cx + side * ex
        if wink and side == 1:
            body += (f'<path d="M{f(x - er)},{f(ey)} Q{f(x)},{f(ey - er * 1.1)} {f(x + er)},{f(ey)}" fill="none" '
                     f'{style.outline(sw * 0.8)}/>')
        else:
            body += (f'<ellipse cx="{f(x)}" cy="{f(ey)}" rx="{f(er)}" ry="{f(er * 1.3)}" fill="{style.OUTLINE}"/>'
                     f'<circle cx="{f(x + er * 0.3)}" cy="{f(ey - er * 0.45)}" r="{f(er * 0.38)}" fill="#ffffff"/>')
    if cheeks:
        for side in (-1, 1):
            body += (f'<ellipse cx="{f(cx + side * w * 0.3)}" cy="{f(cy + h * 0.06)}" rx="{f(w * 0.075)}" '
                     f'ry="{f(w * 0.045)}" fill="{style.PINK}" opacity="0.75"/>')
    my = cy + h * 0.05
    mw = w * 0.2
    if mouth == "grin":
        body += (f'<path d="M{f(cx - mw)},{f(my)} Q{f(cx)},{f(my + mw * 1.25)} {f(cx + mw)},{f(my)} Z" '
                 f'fill="{style.MOUTH_DARK}" {style.outline(sw * 0.7)}/>'
                 f'<path d="M{f(cx - mw * 0.45)},{f(my + mw * 0.45)} Q{f(cx)},{f(my + mw * 0.3)} {f(cx + mw * 0.45)},{f(my + mw * 0.45)} '
                 f'Q{f(cx)},{f(my + mw * 0.68)} {f(cx - mw * 0.45)},{f(my + mw * 0.45)} Z" fill="{style.TONGUE}"/>')
    else:
        body += (f'<path d="M{f(cx - mw)},{f(my)} Q{f(cx)},{f(my + mw)} {f(cx + mw)},{f(my)}" fill="none" '
                 f'{style.outline(sw * 0.8)}/>')
    return defs, body


# ---- smooth closed shapes -------------------------------------------------------------


def smooth_closed(points, tension: float = 1.0) -> str:
    """A closed Catmull-Rom curve through the points, as cubic Beziers."""
    n = len(points)
    d = f"M{f(points[0][0])},{f(points[0][1])} "
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d += f"C{f(c1[0])},{f(c1[1])} {f(c2[0])},{f(c2[1])} {f(p2[0])},{f(p2[1])} "
    return d + "Z"


def blob(cx, cy, rx, ry, bumps=9, depth=0.08, phase=0.0, steps=None) -> str:
    """A soft bumpy blob: an ellipse whose edge waves in and out `bumps` times."""
    steps = steps or bumps * 4
    p = []
    for i in range(steps):
        a = 2 * math.pi * i / steps
        k = 1 + depth * math.cos(bumps * a + phase)
        p.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return smooth_closed(p)


# ---- germs ----------------------------------------------------------------------------


def _eye(x, y, r, look=(0.0, 0.0), sw=3.0) -> str:
    """A big cartoon eye: white, plum pupil with a glint."""
    out = (f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(r)}" ry="{f(r * 1.12)}" fill="#ffffff" {style.outline(sw)}/>'
           f'<circle cx="{f(x + look[0] * r * 0.35)}" cy="{f(y + look[1] * r * 0.35)}" r="{f(r * 0.52)}" fill="{style.OUTLINE}"/>'
           f'<circle cx="{f(x + look[0] * r * 0.35 + r * 0.18)}" cy="{f(y + look[1] * r * 0.35 - r * 0.2)}" r="{f(r * 0.18)}" fill="#ffffff"/>')
    return out


def happy_eye(x, y, r, sw=3.0) -> str:
    """A squeezed-shut laughing eye (an upward arc)."""
    return (f'<path d="M{f(x - r)},{f(y + r * 0.2)} Q{f(x)},{f(y - r * 1.1)} {f(x + r)},{f(y + r * 0.2)}" fill="none" '
            f'{style.outline(sw * 1.3)}/>')


def germ(uid, cx, cy, rx, ry, color, frame=1, kind="purple", sw=style.STROKE_SMALL + 1) -> tuple:
    """A cute-naughty germ centred at (cx, cy) with body radii rx, ry. Frame 2 changes
    only the face and the arms, so the two frames animate without a jump.
    Returns (defs, body)."""
    gid = f"{uid}_g"
    defs = grad(gid, color, 0.5, 0.35, 0.28)
    deep = dark(color, 0.3)
    out = ""
    # arms behind the body
    arm_sw = rx * 0.16
    for side in (-1, 1):
        sx = cx + side * rx * 0.82
        sy = cy + ry * 0.12
        if frame == 1:
            ex, ey = sx + side * rx * 0.3, sy + ry * 0.3
        else:
            ex, ey = sx + side * rx * 0.3, sy - ry * 0.5
        if kind == "green" and side == 1:
            ex, ey = (sx + rx * 0.3, sy + ry * 0.3) if frame == 2 else (sx + rx * 0.3, sy - ry * 0.5)
        out += (f'<path d="M{f(sx)},{f(sy)} Q{f((sx + ex) / 2 + side * rx * 0.05)},{f(min(sy, ey) - ry * 0.02)} {f(ex)},{f(ey)}" '
                f'fill="none" stroke="{style.OUTLINE}" stroke-width="{f(arm_sw + sw * 2)}" stroke-linecap="round"/>'
                f'<path d="M{f(sx)},{f(sy)} Q{f((sx + ex) / 2 + side * rx * 0.05)},{f(min(sy, ey) - ry * 0.02)} {f(ex)},{f(ey)}" '
                f'fill="none" stroke="{color}" stroke-width="{f(arm_sw)}" stroke-linecap="round"/>'
                f'<circle cx="{f(ex)}" cy="{f(ey)}" r="{f(rx * 0.13)}" fill="{color}" {style.outline(sw)}/>')
    # feet
    for side in (-1, 1):
        out += (f'<ellipse cx="{f(cx + side * rx * 0.38)}" cy="{f(cy + ry * 0.93)}" rx="{f(rx * 0.24)}" ry="{f(ry * 0.13)}" '
                f'fill="{deep}" {style.outline(sw)}/>')
    # head accessories behind the body outline
    if kind == "purple":
        for side in (-1, 1):
            bx, by = cx + side * rx * 0.35, cy - ry * 0.82
            tx, ty = cx + side * rx * 0.62, cy - ry * 1.32
            out += (f'<path d="M{f(bx)},{f(by)} Q{f(bx + side * rx * 0.02)},{f(ty + ry * 0.2)} {f(tx)},{f(ty)}" fill="none" '
                    f'{style.outline(sw)}/>'
                    f'<circle cx="{f(tx)}" cy="{f(ty)}" r="{f(rx * 0.13)}" fill="{style.LEMON}" {style.outline(sw)}/>')
    if kind == "red":
        for side in (-1, 1):
            bx = cx + side * rx * 0.42
            by = cy - ry * 0.8
            tip = (bx + side * rx * 0.14, by - ry * 0.5)
            d = (f"M{f(bx - rx * 0.2)},{f(by + ry * 0.12)} Q{f(bx - rx * 0.14 + side * rx * 0.06)},{f(by - ry * 0.2)} "
                 f"{f(tip[0])},{f(tip[1])} Q{f(bx + rx * 0.14 + side * rx * 0.06)},{f(by - ry * 0.2)} "
                 f"{f(bx + rx * 0.2)},{f(by + ry * 0.12)} Z")
            out += f'<path d="{d}" fill="{style.LEMON}" {style.outline(sw)}/>'
    bumps = {"purple": 10, "green": 12, "red": 8}[kind]
    depth = {"purple": 0.06, "green": 0.085, "red": 0.05}[kind]
    out += f'<path d="{blob(cx, cy, rx, ry, bumps, depth, math.pi / 2)}" fill="url(#{gid})" {style.outline(sw + 1)}/>'
    # spots
    spots = {"purple": [(-0.5, 0.38, 0.12), (0.55, 0.45, 0.09), (0.15, 0.62, 0.07)],
             "green": [(-0.55, 0.3, 0.1), (0.5, 0.5, 0.12), (-0.2, 0.66, 0.07), (0.62, -0.3, 0.07)],
             "red": [(-0.52, 0.45, 0.09), (0.5, 0.38, 0.1)]}[kind]
    for sx, sy, sr in spots:
        out += f'<circle cx="{f(cx + sx * rx)}" cy="{f(cy + sy * ry)}" r="{f(sr * rx)}" fill="{deep}" opacity="0.45"/>'
    out += style.shine(cx - rx * 0.45, cy - ry * 0.5, rx * 0.2, ry * 0.12, 0.6)
    # face
    er = rx * 0.22
    ey = cy - ry * 0.2
    ex = rx * 0.33
    if kind == "green":
        ex = rx * 0.28      # eyes close together: cheeky
    for side in (-1, 1):
        x = cx + side * ex
        if frame == 2 and (kind != "red" or side == 1):
            out += happy_eye(x, ey, er * 0.9, sw)
        else:
            out += _eye(x, ey, er, (0.35, 0.25) if kind != "green" else (-0.2, 0.3), sw)
    # naughty brows
    for side in (-1, 1):
        x = cx + side * ex
        by = ey - er * 1.55
        out += (f'<path d="M{f(x - side * er * 0.9)},{f(by + er * 0.25)} L{f(x + side * er * 0.8)},{f(by - er * 0.3)}" '
                f'fill="none" {style.outline(sw * 1.2)}/>')
    my = cy + ry * 0.22
    mw = rx * (0.42 if frame == 1 else 0.5)
    mh = ry * (0.36 if frame == 1 else 0.46)
    mouth = (f"M{f(cx - mw)},{f(my)} Q{f(cx)},{f(my + mh * 0.25)} {f(cx + mw)},{f(my)} "
             f"Q{f(cx + mw * 0.7)},{f(my + mh)} {f(cx)},{f(my + mh)} Q{f(cx - mw * 0.7)},{f(my + mh)} {f(cx - mw)},{f(my)} Z")
    out += f'<path d="{mouth}" fill="{style.MOUTH_DARK}" {style.outline(sw)}/>'
    # tongue, and one little fang for the purple and red ones
    out += (f'<ellipse cx="{f(cx + mw * 0.15)}" cy="{f(my + mh * 0.72)}" rx="{f(mw * 0.42)}" ry="{f(mh * 0.24)}" '
            f'fill="{style.TONGUE}"/>')
    if kind in ("purple", "red"):
        tx = cx - mw * 0.45
        out += (f'<path d="M{f(tx - mw * 0.13)},{f(my + mh * 0.08)} L{f(tx)},{f(my + mh * 0.42)} L{f(tx + mw * 0.13)},{f(my + mh * 0.1)} Z" '
                f'fill="#ffffff" stroke="{style.OUTLINE}" stroke-width="{f(sw * 0.6)}" stroke-linejoin="round"/>')
    if kind == "green" and frame == 2:
        # tongue sticking out
        out += (f'<path d="M{f(cx - mw * 0.3)},{f(my + mh * 0.85)} Q{f(cx - mw * 0.3)},{f(my + mh * 1.5)} {f(cx)},{f(my + mh * 1.5)} '
                f'Q{f(cx + mw * 0.3)},{f(my + mh * 1.5)} {f(cx + mw * 0.3)},{f(my + mh * 0.85)}" fill="{style.TONGUE}" {style.outline(sw * 0.8)}/>')
    return defs, out


# ---- the two patients, full body ------------------------------------------------------


def _limb(x0, y0, x1, y1, width, color, sw, bend=0.0) -> str:
    """A rounded limb from (x0, y0) to (x1, y1): an outlined thick stroke, optionally
    bent sideways by `bend` pixels at its middle."""
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2
    dx, dy = x1 - x0, y1 - y0
    ln = math.hypot(dx, dy) or 1
    qx, qy = mx - dy / ln * bend, my + dx / ln * bend
    d = f"M{f(x0)},{f(y0)} Q{f(qx)},{f(qy)} {f(x1)},{f(y1)}"
    return (f'<path d="{d}" fill="none" stroke="{style.OUTLINE}" stroke-width="{f(width + 2 * sw)}" stroke-linecap="round"/>'
            f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{f(width)}" stroke-linecap="round"/>')


def side_thumb(angle: float) -> int:
    """Which side the thumb of a waving hand sticks out to (towards the head)."""
    return 1 if angle <= 0 else -1


def _hand(x, y, r, skin, sw, open_hand=False, angle=0.0) -> str:
    if not open_hand:
        return f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="{skin}" {style.outline(sw)}/>'
    # an open waving hand: four fingers fanned upwards and a thumb
    out = ""
    for a in (-42, -14, 14, 42):
        aa = math.radians(angle - 90 + a)
        out += _limb(x, y, x + math.cos(aa) * r * 1.7, y + math.sin(aa) * r * 1.7, r * 0.5, skin, sw * 0.75)
    aa = math.radians(angle - 90 - side_thumb(angle) * 88)
    out += _limb(x, y, x + math.cos(aa) * r * 1.35, y + math.sin(aa) * r * 1.35, r * 0.52, skin, sw * 0.75)
    out += f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r * 1.05)}" fill="{skin}" {style.outline(sw * 0.75)}/>'
    out += f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r * 1.05)}" fill="{skin}"/>'
    return out


def _face(c, cx, hy, girl: bool, frame: int, sw: float) -> str:
    out = ""
    ey = hy + 10
    for side in (-1, 1):
        x = cx + side * 27
        out += (f'<ellipse cx="{f(x)}" cy="{f(ey)}" rx="15" ry="18.5" fill="#ffffff" {style.outline(sw * 0.7)}/>'
                f'<circle cx="{f(x + 1.5)}" cy="{f(ey + 2)}" r="11" fill="{c["eye"]}"/>'
                f'<circle cx="{f(x + 1.5)}" cy="{f(ey + 2.5)}" r="6" fill="{style.OUTLINE}"/>'
                f'<circle cx="{f(x + 5.5)}" cy="{f(ey - 3)}" r="3.8" fill="#ffffff"/>'
                f'<circle cx="{f(x - 3)}" cy="{f(ey + 6)}" r="1.8" fill="#ffffff"/>')
        if girl:
            # three lashes at the outer top corner
            for k, (a, l) in enumerate(((-25, 8), (-2, 8), (20, 7))):
                ang = math.radians(-90 + side * (35 + a))
                bx = x + 14 * math.cos(ang) * 1.0
                by = ey + 17 * math.sin(ang)
                out += (f'<line x1="{f(bx)}" y1="{f(by)}" x2="{f(bx + l * math.cos(ang))}" y2="{f(by + l * math.sin(ang))}" '
                        f'{style.outline(sw * 0.6)}/>')
        brow_y = ey - 28
        out += (f'<path d="M{f(x - 11)},{f(brow_y + 3)} Q{f(x)},{f(brow_y - 5)} {f(x + 11)},{f(brow_y + 2)}" fill="none" '
                f'stroke="{c["hair_shade"]}" stroke-width="{f(sw * 0.9)}" stroke-linecap="round"/>')
        # rosy cheeks
        out += (f'<ellipse cx="{f(cx + side * 44)}" cy="{f(hy + 34)}" rx="12" ry="7" fill="{c["cheek"]}" opacity="0.8"/>')
    if not girl:
        for side in (-1, 1):
            for dx, dy in ((-7, -2), (0, 3), (7, -1), (2, -7)):
                out += f'<circle cx="{f(cx + side * 44 + dx)}" cy="{f(hy + 31 + dy)}" r="1.8" fill="{c["skin_shade"]}"/>'
                out += f'<circle cx="{f(cx + side * 44 + dx)}" cy="{f(hy + 31 + dy)}" r="1.3" fill="#b9714a"/>'
    # nose
    out += (f'<path d="M{f(cx - 4)},{f(hy + 28)} Q{f(cx)},{f(hy + 32)} {f(cx + 4)},{f(hy + 28)}" fill="none" '
            f'stroke="{c["skin_shade"]}" stroke-width="{f(sw * 0.8)}" stroke-linecap="round"/>')
    # mouth: a happy open smile, wider in frame 2
    my = hy + 40
    mw = 15 if frame == 1 else 19
    mh = 13 if frame == 1 else 19
    d = (f"M{f(cx - mw)},{f(my)} Q{f(cx)},{f(my + 4)} {f(cx + mw)},{f(my)} "
         f"Q{f(cx + mw * 0.8)},{f(my + mh)} {f(cx)},{f(my + mh)} Q{f(cx - mw * 0.8)},{f(my + mh)} {f(cx - mw)},{f(my)} Z")
    out += f'<path d="{d}" fill="{style.MOUTH_DARK}" {style.outline(sw * 0.7)}/>'
    # a row of white teeth at the top (this is a dentist game) and the tongue
    out += (f'<path d="M{f(cx - mw * 0.8)},{f(my + 1.8)} Q{f(cx)},{f(my + 5)} {f(cx + mw * 0.8)},{f(my + 1.8)} '
            f'L{f(cx + mw * 0.7)},{f(my + 5.5)} Q{f(cx)},{f(my + 8.5)} {f(cx - mw * 0.7)},{f(my + 5.5)} Z" fill="#ffffff"/>')
    out += (f'<ellipse cx="{f(cx)}" cy="{f(my + mh * 0.72)}" rx="{f(mw * 0.5)}" ry="{f(mh * 0.24)}" fill="{style.TONGUE}"/>')
    return out


def _bow(x, y, s, color, sw) -> str:
    d = dark(color, 0.2)
    out = ""
    for side in (-1, 1):
        p = (f"M{f(x)},{f(y)} C{f(x + side * s * 0.5)},{f(y - s * 0.75)} {f(x + side * s * 1.15)},{f(y - s * 0.55)} "
             f"{f(x + side * s * 1.1)},{f(y)} C{f(x + side * s * 1.15)},{f(y + s * 0.55)} {f(x + side * s * 0.5)},{f(y + s * 0.75)} {f(x)},{f(y)} Z")
        out += f'<path d="{p}" fill="{color}" {style.outline(sw)}/>'
        out += (f'<path d="M{f(x + side * s * 0.3)},{f(y - s * 0.15)} Q{f(x + side * s * 0.7)},{f(y - s * 0.45)} '
                f'{f(x + side * s * 0.9)},{f(y - s * 0.2)}" fill="none" stroke="#ffffff" stroke-width="{f(s * 0.14)}" '
                f'stroke-linecap="round" opacity="0.6"/>')
    out += f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(s * 0.28)}" ry="{f(s * 0.34)}" fill="{d}" {style.outline(sw)}/>'
    return out


def kid(uid: str, who: str, frame: int, cx: float, top: float, sw: float = 5.0) -> tuple:
    """The girl or the boy standing, about 330 px tall from `top`, centred on cx.
    Frame 2 raises one hand in a wave (the boy's on the left of the picture, the girl's on
    the right) and smiles wider; everything else stays put. Returns (defs, body)."""
    girl = who == "girl"
    c = style.GIRL if girl else style.BOY
    hy = top + 112                    # head centre
    hrx, hry = 70, 66
    defs = (grad(f"{uid}_skin", c["skin"], 0.35, 0.4, 0.3)
            + grad(f"{uid}_shirt", c["shirt"], 0.4, 0.35, 0.2)
            + grad(f"{uid}_hair", c["hair"], 0.3, 0.4, 0.2))
    skin = f"url(#{uid}_skin)"
    out = ""
    hair = f"url(#{uid}_hair)"

    # -- back hair: the girl's two high pigtails
    if girl:
        for side in (-1, 1):
            bx, by = cx + side * 54, hy - 46
            d = (f"M{f(bx - side * 6)},{f(by - 12)} C{f(bx + side * 40)},{f(by - 38)} {f(bx + side * 74)},{f(by - 4)} "
                 f"{f(bx + side * 70)},{f(by + 44)} C{f(bx + side * 68)},{f(by + 70)} {f(bx + side * 52)},{f(by + 90)} "
                 f"{f(bx + side * 40)},{f(by + 96)} C{f(bx + side * 48)},{f(by + 70)} {f(bx + side * 40)},{f(by + 36)} "
                 f"{f(bx + side * 6)},{f(by + 18)} Z")
            out += f'<path d="{d}" fill="{hair}" {style.outline(sw)}/>'
            out += (f'<path d="M{f(bx + side * 30)},{f(by - 10)} C{f(bx + side * 56)},{f(by + 2)} {f(bx + side * 58)},{f(by + 40)} '
                    f'{f(bx + side * 50)},{f(by + 66)}" fill="none" stroke="{c["hair_shade"]}" stroke-width="{f(sw * 0.8)}" '
                    f'stroke-linecap="round"/>')
        # hair falling behind the neck
        out += (f'<path d="M{f(cx - 66)},{f(hy + 10)} Q{f(cx - 70)},{f(hy + 62)} {f(cx - 48)},{f(hy + 70)} L{f(cx + 48)},{f(hy + 70)} '
                f'Q{f(cx + 70)},{f(hy + 62)} {f(cx + 66)},{f(hy + 10)} Z" fill="{c["hair_shade"]}" {style.outline(sw)}/>')

    # -- legs and shoes
    leg_top = top + 252
    foot_y = top + 318
    sock = "#ffffff"
    for side in (-1, 1):
        lx = cx + side * 18
        out += _limb(lx, leg_top, lx + side * 3, foot_y - 8, 19, c["skin"], sw)
        if girl:
            out += _limb(lx + side * 2, foot_y - 26, lx + side * 3, foot_y - 8, 20, sock, sw)
        shoe = style.GRAPE if girl else style.CORAL
        sx_ = lx + side * 3
        if not girl:
            sole = (f"M{f(sx_ - side * 16)},{f(foot_y + 2)} L{f(sx_ + side * 24)},{f(foot_y + 2)} "
                    f"Q{f(sx_ + side * 28)},{f(foot_y + 12)} {f(sx_ + side * 20)},{f(foot_y + 12)} "
                    f"L{f(sx_ - side * 14)},{f(foot_y + 12)} Q{f(sx_ - side * 20)},{f(foot_y + 12)} {f(sx_ - side * 16)},{f(foot_y + 2)} Z")
            out += f'<path d="{sole}" fill="#ffffff" {style.outline(sw * 0.9)}/>'
        upper = (f"M{f(sx_ - side * 15)},{f(foot_y + 5)} Q{f(sx_ - side * 17)},{f(foot_y - 14)} {f(sx_)},{f(foot_y - 14)} "
                 f"Q{f(sx_ + side * 12)},{f(foot_y - 14)} {f(sx_ + side * 16)},{f(foot_y - 6)} "
                 f"Q{f(sx_ + side * 27)},{f(foot_y - 3)} {f(sx_ + side * 25)},{f(foot_y + 5)} Z")
        out += f'<path d="{upper}" fill="{shoe}" {style.outline(sw)}/>'
        if girl:
            out += (f'<path d="M{f(sx_ - side * 9)},{f(foot_y - 12)} L{f(sx_ + side * 11)},{f(foot_y - 9)}" '
                    f'stroke="{style.OUTLINE}" stroke-width="{f(sw * 0.9)}" stroke-linecap="round"/>')
        else:
            out += (f'<path d="M{f(sx_ + side * 4)},{f(foot_y - 12)} L{f(sx_ + side * 8)},{f(foot_y - 4)}" '
                    f'stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>')

    # -- arms (behind the body, hands in front later)
    sh_y = top + 190
    arms = []
    for side in (-1, 1):
        sx = cx + side * 38
        waving = frame == 2 and ((side == -1) != girl)
        if waving:
            arms.append((sx, sh_y, cx + side * 98, top + 104, True, side))
        else:
            arms.append((sx, sh_y, sx + side * 20, sh_y + 62, False, side))
    for sx, sy, hx, hy2, waving, side in arms:
        if not waving:
            out += _limb(sx, sy + 4, hx, hy2 - 8, 20, c["skin"], sw, bend=-side * 6)

    # -- clothes
    if girl:
        # a pink dress: fitted top, flared skirt
        d = (f"M{f(cx - 40)},{f(top + 178)} Q{f(cx)},{f(top + 190)} {f(cx + 40)},{f(top + 178)} "
             f"Q{f(cx + 50)},{f(top + 182)} {f(cx + 48)},{f(top + 212)} L{f(cx + 40)},{f(top + 222)} "
             f"Q{f(cx + 62)},{f(top + 248)} {f(cx + 68)},{f(top + 272)} Q{f(cx)},{f(top + 288)} {f(cx - 68)},{f(top + 272)} "
             f"Q{f(cx - 62)},{f(top + 248)} {f(cx - 40)},{f(top + 222)} L{f(cx - 48)},{f(top + 212)} "
             f"Q{f(cx - 50)},{f(top + 182)} {f(cx - 40)},{f(top + 178)} Z")
        out += f'<path d="{d}" fill="url(#{uid}_shirt)" {style.outline(sw)}/>'
        out += (f'<path d="M{f(cx - 40)},{f(top + 224)} Q{f(cx)},{f(top + 236)} {f(cx + 40)},{f(top + 224)}" fill="none" '
                f'stroke="{c["shirt_shade"]}" stroke-width="7" stroke-linecap="round"/>')
        for k in (-1, 0, 1):
            out += (f'<path d="M{f(cx + k * 24)},{f(top + 244)} L{f(cx + k * 30)},{f(top + 276)}" stroke="{c["shirt_shade"]}" '
                    f'stroke-width="3" stroke-linecap="round" opacity="0.7"/>')
        # a little white heart on the chest
        hx0, hy0 = cx, top + 200
        out += (f'<path d="M{f(hx0)},{f(hy0 + 9)} C{f(hx0 - 14)},{f(hy0)} {f(hx0 - 9)},{f(hy0 - 10)} {f(hx0)},{f(hy0 - 4)} '
                f'C{f(hx0 + 9)},{f(hy0 - 10)} {f(hx0 + 14)},{f(hy0)} {f(hx0)},{f(hy0 + 9)} Z" fill="#ffffff" '
                f'{style.outline(sw * 0.55)}/>')
    else:
        # blue T-shirt with a tooth on it, navy shorts
        shorts = "#3d5a99"
        d = (f"M{f(cx - 44)},{f(top + 240)} L{f(cx - 46)},{f(top + 276)} L{f(cx - 4)},{f(top + 278)} L{f(cx)},{f(top + 258)} "
             f"L{f(cx + 4)},{f(top + 278)} L{f(cx + 46)},{f(top + 276)} L{f(cx + 44)},{f(top + 240)} Z")
        out += f'<path d="{d}" fill="{shorts}" {style.outline(sw)}/>'
        d = (f"M{f(cx - 38)},{f(top + 178)} Q{f(cx)},{f(top + 188)} {f(cx + 38)},{f(top + 178)} "
             f"Q{f(cx + 58)},{f(top + 186)} {f(cx + 60)},{f(top + 212)} L{f(cx + 46)},{f(top + 216)} "
             f"L{f(cx + 46)},{f(top + 252)} Q{f(cx)},{f(top + 258)} {f(cx - 46)},{f(top + 252)} L{f(cx - 46)},{f(top + 216)} "
             f"L{f(cx - 60)},{f(top + 212)} Q{f(cx - 58)},{f(top + 186)} {f(cx - 38)},{f(top + 178)} Z")
        out += f'<path d="{d}" fill="url(#{uid}_shirt)" {style.outline(sw)}/>'
        out += (f'<path d="M{f(cx - 20)},{f(top + 181)} Q{f(cx)},{f(top + 196)} {f(cx + 20)},{f(top + 181)}" fill="none" '
                f'stroke="{c["shirt_shade"]}" stroke-width="5" stroke-linecap="round"/>')
        out += f'<path d="{tooth_path(cx, top + 222, 26, 28)}" fill="#ffffff" {style.outline(sw * 0.55)}/>'

    # -- sleeves over the arm tops, then the resting hands
    for sx, sy, hx, hy2, waving, side in arms:
        if not waving:
            a = math.atan2(hy2 - sy, hx - sx)
            out += _limb(sx, sy + 2, sx + math.cos(a) * 15, sy + 2 + math.sin(a) * 15, 24, c["shirt"], sw * 0.9)
            out += _hand(hx, hy2, 11.5, c["skin"], sw * 0.9)

    # -- neck, ears, head
    out += f'<rect x="{f(cx - 14)}" y="{f(hy + 50)}" width="28" height="26" rx="8" fill="{c["skin_shade"]}" {style.outline(sw)}/>'
    for side in (-1, 1):
        out += f'<ellipse cx="{f(cx + side * 68)}" cy="{f(hy + 14)}" rx="14" ry="17" fill="{c["skin"]}" {style.outline(sw)}/>'
        out += f'<ellipse cx="{f(cx + side * 69)}" cy="{f(hy + 15)}" rx="6" ry="8" fill="{c["skin_shade"]}"/>'
    out += f'<ellipse cx="{f(cx)}" cy="{f(hy)}" rx="{hrx}" ry="{hry}" fill="{skin}" {style.outline(sw)}/>'

    # -- front hair
    if girl:
        # hair cap over the crown with a side-swept fringe, locks down to the ears
        d = (f"M{f(cx - 70)},{f(hy + 16)} C{f(cx - 80)},{f(hy - 50)} {f(cx - 38)},{f(hy - 76)} {f(cx)},{f(hy - 74)} "
             f"C{f(cx + 44)},{f(hy - 76)} {f(cx + 80)},{f(hy - 48)} {f(cx + 70)},{f(hy + 16)} "
             f"C{f(cx + 62)},{f(hy - 8)} {f(cx + 56)},{f(hy - 24)} {f(cx + 50)},{f(hy - 32)} "
             f"C{f(cx + 30)},{f(hy - 22)} {f(cx - 6)},{f(hy - 24)} {f(cx - 26)},{f(hy - 46)} "
             f"C{f(cx - 34)},{f(hy - 22)} {f(cx - 50)},{f(hy - 14)} {f(cx - 58)},{f(hy - 14)} "
             f"C{f(cx - 62)},{f(hy - 4)} {f(cx - 64)},{f(hy + 6)} {f(cx - 70)},{f(hy + 16)} Z")
        out += f'<path d="{d}" fill="{hair}" {style.outline(sw)}/>'
        out += (f'<path d="M{f(cx - 30)},{f(hy - 64)} Q{f(cx - 4)},{f(hy - 70)} {f(cx + 18)},{f(hy - 62)}" fill="none" '
                f'stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.35"/>')
        out += (f'<path d="M{f(cx - 22)},{f(hy - 48)} C{f(cx - 2)},{f(hy - 36)} {f(cx + 24)},{f(hy - 30)} {f(cx + 44)},{f(hy - 34)}" '
                f'fill="none" stroke="{c["hair_shade"]}" stroke-width="{f(sw * 0.7)}" stroke-linecap="round"/>')
        for side in (-1, 1):
            out += _bow(cx + side * 60, hy - 52, 20, c["bow"], sw * 0.9)
    else:
        # short spiky hair
        pts_ = []
        n = 9
        for i in range(n + 1):
            a = math.radians(192 + (348 - 192) * i / n)
            r_out = 1.17 if 0 < i < n else 1.05
            pts_.append((cx + hrx * 1.02 * math.cos(a), hy + hry * 1.0 * math.sin(a) + 2))
            if i < n:
                am = math.radians(192 + (348 - 192) * (i + 0.5) / n)
                pts_.append((cx + hrx * r_out * 1.08 * math.cos(am), hy + hry * r_out * 1.08 * math.sin(am) - 4))
        d = f"M{f(pts_[0][0])},{f(pts_[0][1] + 18)} "
        for x, y in pts_:
            d += f"L{f(x)},{f(y)} "
        # fringe: zig-zag over the forehead back to the start
        fr = [(cx + 66, hy - 6), (cx + 48, hy - 24), (cx + 40, hy - 10), (cx + 24, hy - 30), (cx + 12, hy - 16),
              (cx - 4, hy - 34), (cx - 14, hy - 18), (cx - 30, hy - 32), (cx - 40, hy - 14), (cx - 54, hy - 26),
              (cx - 64, hy - 4)]
        for x, y in fr:
            d += f"L{f(x)},{f(y)} "
        d += "Z"
        out += f'<path d="{d}" fill="{hair}" {style.outline(sw)}/>'

    out += _face(c, cx, hy, girl, frame, sw)

    # -- the waving arm, in front of everything: up and out beside the head
    for sx, sy, hx, hy2, waving, side in arms:
        if waving:
            ex, ey = cx + side * 84, top + 176          # elbow
            out += _limb(sx, sy + 4, ex, ey, 20, c["skin"], sw)
            out += _limb(ex, ey, hx, hy2 + 12, 19, c["skin"], sw, bend=side * 4)
            a = math.atan2(ey - sy, ex - sx)
            out += _limb(sx, sy + 2, sx + math.cos(a) * 15, sy + 2 + math.sin(a) * 15, 24, c["shirt"], sw * 0.9)
            out += _hand(hx, hy2, 12.5, c["skin"], sw * 0.9, open_hand=True, angle=-side * 14)
            for k in (0, 1):
                r = 30 + k * 10
                out += (f'<path d="M{f(hx - side * r * 0.15)},{f(hy2 - r * 0.95)} A{r},{r} 0 0 {0 if side > 0 else 1} '
                        f'{f(hx - side * r * 0.7)},{f(hy2 - r * 0.7)}" fill="none" stroke="{style.OUTLINE_SOFT}" '
                        f'stroke-width="{f(sw * 0.6)}" stroke-linecap="round"/>')
    return defs, out


# ---- title lettering ------------------------------------------------------------------


def sticker_word(text: str, x: float, y: float, size: float, colors, tilt: float = 4.0,
                 bounce: float = 0.0, gid_prefix: str = "lw", spacing: float = 0.0) -> tuple:
    """A word set letter by letter, each letter in its own colour with a soft gradient,
    a dark outline and a white sticker rim; letters lean alternately by `tilt` degrees
    and bob up and down by `bounce` pixels. x is the word's centre, y its baseline.
    Returns (defs, body)."""
    widths = [text_width(ch, size) for ch in text]
    total = sum(widths) + spacing * (len(text) - 1)
    cur = x - total / 2
    defs, rim, ink, fill = "", "", "", ""
    for i, ch in enumerate(text):
        w = widths[i]
        if ch == " ":
            cur += w + spacing
            continue
        col = colors[i % len(colors)]
        gid = f"{gid_prefix}{i}"
        defs += (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
                 f'<stop offset="0.1" stop-color="{light(col, 0.45)}"/><stop offset="0.75" stop-color="{col}"/>'
                 f'</linearGradient>')
        lx = cur + w / 2
        ly = y + (bounce if i % 2 else -bounce)
        rot = tilt if i % 2 else -tilt
        common = (f'x="{f(lx)}" y="{f(ly)}" font-family="{style.FONT}" font-size="{f(size)}" font-weight="bold" '
                  f'text-anchor="middle" transform="rotate({f(rot)} {f(lx)} {f(ly - size * 0.35)})"')
        t = ch.replace("&", "&amp;").replace("<", "&lt;")
        rim += (f'<text {common} fill="{style.OUTLINE}" stroke="{style.OUTLINE}" stroke-width="{f(size * 0.34)}" '
                f'stroke-linejoin="round">{t}</text>')
        ink += (f'<text {common} fill="{style.OUTLINE}" stroke="#ffffff" stroke-width="{f(size * 0.2)}" '
                f'stroke-linejoin="round">{t}</text>'
                f'<text {common} fill="{style.OUTLINE}" stroke="{style.OUTLINE}" stroke-width="{f(size * 0.08)}" '
                f'stroke-linejoin="round">{t}</text>')
        fill += f'<text {common} fill="url(#{gid})">{t}</text>'
        cur += w + spacing
    # the dark rim of every letter first, so neighbours never cut into each other's rims
    return defs, rim + ink + fill


def title_logo(uid: str, cx: float, top: float, scale: float = 1.0) -> tuple:
    """The game's title 'Little Dentist' with the tooth mascot, about 500 x 250 at
    scale 1, top-centred at (cx, top). Returns (defs, body)."""
    s = scale
    d1, w1 = sticker_word("Little", cx - 20 * s, top + 92 * s, 92 * s,
                          [style.CORAL, style.ORANGE, style.SUN, style.LEAF, style.SKY_DEEP, style.GRAPE],
                          tilt=5, bounce=3 * s, gid_prefix=f"{uid}a", spacing=2 * s)
    d2, w2 = sticker_word("Dentist", cx, top + 218 * s, 124 * s,
                          [style.SKY_DEEP, style.MINT_DEEP, style.PINK, style.GRAPE, style.SUN, style.CORAL, style.LEAF],
                          tilt=4, bounce=4 * s, gid_prefix=f"{uid}b", spacing=2 * s)
    md, mb = tooth_mascot(f"{uid}m", cx + 168 * s, top + 54 * s, 92 * s, 100 * s, sw=5 * s, wink=True)
    sp = (sparkle(cx + 226 * s, top + 12 * s, 16 * s, style.LEMON) + sparkle(cx + 104 * s, top + 8 * s, 10 * s, "#ffffff")
          + sparkle(cx - 214 * s, top + 138 * s, 12 * s, style.LEMON))
    return d1 + d2 + md, w1 + mb + w2 + sp


def toothbrush(cx, cy, length, angle, handle=style.SKY_DEEP, paste=True, sw=4.0) -> str:
    """A cartoon toothbrush centred at (cx, cy), `length` long, turned by `angle`
    degrees (0 = head up); a blob of striped toothpaste on the bristles."""
    L = length
    w = L * 0.11
    out = (f'<g transform="rotate({f(angle)} {f(cx)} {f(cy)})">'
           f'<rect x="{f(cx - w / 2)}" y="{f(cy - L * 0.28)}" width="{f(w)}" height="{f(L * 0.78)}" rx="{f(w / 2)}" '
           f'fill="{handle}" {style.outline(sw)}/>'
           f'<rect x="{f(cx - w * 0.18)}" y="{f(cy - L * 0.1)}" width="{f(w * 0.3)}" height="{f(L * 0.5)}" rx="{f(w * 0.15)}" '
           f'fill="#ffffff" opacity="0.45"/>'
           f'<rect x="{f(cx - w * 0.62)}" y="{f(cy - L * 0.5)}" width="{f(w * 1.24)}" height="{f(L * 0.26)}" rx="{f(w * 0.35)}" '
           f'fill="{handle}" {style.outline(sw)}/>')
    # bristles stick out to the right of the head
    bx = cx + w * 0.6
    out += (f'<rect x="{f(bx - 2)}" y="{f(cy - L * 0.48)}" width="{f(w * 0.9)}" height="{f(L * 0.22)}" rx="{f(w * 0.2)}" '
            f'fill="#ffffff" {style.outline(sw)}/>')
    for k in range(1, 5):
        y = cy - L * 0.48 + k * L * 0.22 / 5
        out += f'<path d="M{f(bx + 2)},{f(y)} L{f(bx + w * 0.8)},{f(y)}" stroke="{style.SKY}" stroke-width="{f(sw * 0.6)}"/>'
    if paste:
        px = bx + w * 0.9 + w * 0.45
        py = cy - L * 0.37
        d = (f"M{f(px - w * 0.5)},{f(py - L * 0.12)} C{f(px + w * 0.6)},{f(py - L * 0.13)} {f(px + w * 0.9)},{f(py - L * 0.02)} "
             f"{f(px + w * 0.3)},{f(py + L * 0.02)} C{f(px + w * 0.8)},{f(py + L * 0.07)} {f(px + w * 0.4)},{f(py + L * 0.13)} "
             f"{f(px - w * 0.5)},{f(py + L * 0.11)} Z")
        out += (f'<path d="{d}" fill="#ffffff" {style.outline(sw)}/>'
                f'<path d="M{f(px - w * 0.2)},{f(py - L * 0.08)} C{f(px + w * 0.4)},{f(py - L * 0.06)} {f(px + w * 0.3)},{f(py + L * 0.02)} '
                f'{f(px)},{f(py + L * 0.06)}" fill="none" stroke="{style.MINT}" stroke-width="{f(w * 0.3)}" stroke-linecap="round"/>')
    return out + "</g>"


def mascot_with_arms(uid, cx, cy, w, h, sw=style.STROKE) -> tuple:
    """The tooth mascot standing in little sneakers, waving with one hand and holding a
    toothbrush high with the other."""
    out = ""
    # sneakers under the roots
    for side in (-1, 1):
        x = cx + side * w * 0.28
        y = cy + h * 0.5
        out += (f'<path d="M{f(x - side * w * 0.14)},{f(y + h * 0.05)} Q{f(x - side * w * 0.15)},{f(y - h * 0.06)} {f(x)},{f(y - h * 0.06)} '
                f'Q{f(x + side * w * 0.12)},{f(y - h * 0.06)} {f(x + side * w * 0.2)},{f(y + h * 0.05)} Z" fill="{style.CORAL}" {style.outline(sw)}/>'
                f'<rect x="{f(x - w * 0.17 if side > 0 else x - w * 0.21)}" y="{f(y + h * 0.035)}" width="{f(w * 0.38)}" height="{f(h * 0.045)}" '
                f'rx="{f(h * 0.02)}" fill="#ffffff" {style.outline(sw * 0.8)}/>')
    # arms
    lx0, ly0 = cx - w * 0.46, cy + h * 0.02
    rx0, ry0 = cx + w * 0.46, cy - h * 0.02
    out += _limb(lx0, ly0, lx0 - w * 0.2, ly0 - h * 0.2, w * 0.08, style.TOOTH, sw, bend=-w * 0.04)
    out += f'<circle cx="{f(lx0 - w * 0.2)}" cy="{f(ly0 - h * 0.22)}" r="{f(w * 0.07)}" fill="{style.TOOTH}" {style.outline(sw)}/>'
    hx, hy = rx0 + w * 0.22, ry0 - h * 0.28
    out += _limb(rx0, ry0, hx, hy, w * 0.08, style.TOOTH, sw, bend=w * 0.04)
    d, b = tooth_mascot(uid, cx, cy, w, h, sw)
    brush = toothbrush(hx + w * 0.03, hy - h * 0.13, h * 0.62, 14, sw=sw * 0.8)
    fist = f'<circle cx="{f(hx)}" cy="{f(hy)}" r="{f(w * 0.075)}" fill="{style.TOOTH}" {style.outline(sw)}/>'
    return d, out + b + brush + fist
