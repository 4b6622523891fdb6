"""Small SVG building blocks for the tongue and finished screens' pictures.

Shapes are written as path text in the picture's own pixel space (y down). Smooth blobs
are closed Catmull-Rom curves through a few points, which keeps organic shapes (tongue,
hair, puffs, stains) short to write and easy to adjust.
"""

from __future__ import annotations

import math

import style


def f(v: float) -> str:
    """A number as short SVG text (two decimals at most)."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points) -> str:
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


def smooth_closed(points, tension: float = 1.0) -> str:
    """Closed smooth path through `points` (Catmull-Rom turned into cubic Beziers)."""
    n = len(points)
    if n < 3:
        raise ValueError("a closed curve needs three points")
    d = [f"M{f(points[0][0])},{f(points[0][1])}"]
    k = tension / 6.0
    for i in range(n):
        p0, p1, p2, p3 = (points[(i - 1) % n], points[i], points[(i + 1) % n],
                          points[(i + 2) % n])
        c1 = (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        d.append(f"C{f(c1[0])},{f(c1[1])} {f(c2[0])},{f(c2[1])} {f(p2[0])},{f(p2[1])}")
    return " ".join(d) + "Z"


def smooth_open(points, tension: float = 1.0) -> str:
    """Open smooth path through `points` (ends use themselves as neighbours)."""
    n = len(points)
    if n < 2:
        raise ValueError("a curve needs two points")
    d = [f"M{f(points[0][0])},{f(points[0][1])}"]
    k = tension / 6.0
    for i in range(n - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        d.append(f"C{f(c1[0])},{f(c1[1])} {f(c2[0])},{f(c2[1])} {f(p2[0])},{f(p2[1])}")
    return " ".join(d)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def star_path(cx, cy, r_out, r_in, n=5, rot=-90.0) -> str:
    return "M" + " L".join(f"{f(x)},{f(y)}" for x, y in star_points(cx, cy, r_out, r_in,
                                                                     n, rot)) + "Z"


def blob(cx, cy, rx, ry, bumps, seed=0.0, n=None, rot=0.0):
    """Points of a lumpy ellipse: `bumps` is a list of radius factors, one per point."""
    n = n or len(bumps)
    out = []
    for i in range(n):
        a = math.radians(rot + seed + i * 360.0 / n)
        k = bumps[i % len(bumps)]
        out.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return out


def ellipse(cx, cy, rx, ry, fill, extra="") -> str:
    return (f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}" '
            f'{extra}/>')


def path(d, fill="none", extra="") -> str:
    return f'<path d="{d}" fill="{fill}" {extra}/>'


def line(d, color=style.OUTLINE, width=style.STROKE, extra="") -> str:
    """An open stroke with round ends (creases, smiles, lashes)."""
    return (f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{f(width)}" '
            f'stroke-linecap="round" stroke-linejoin="round" {extra}/>')


def outlined(d, fill, width=style.STROKE, color=style.OUTLINE, extra="") -> str:
    return f'<path d="{d}" fill="{fill}" {style.outline(width, color)} {extra}/>'


def radial(gid, stops, cx, cy, r, fx=None, fy=None, user=True) -> str:
    """A radial gradient. With `user` the centre and radius are picture pixels, so two
    pictures that share a gradient in design space can line their colours up exactly."""
    units = ' gradientUnits="userSpaceOnUse"' if user else ""
    foc = f' fx="{f(fx)}" fy="{f(fy)}"' if fx is not None else ""
    s = "".join(f'<stop offset="{f(o)}" stop-color="{c}"' +
                (f' stop-opacity="{f(a)}"' if a is not None else "") + "/>"
                for o, c, a in _stops(stops))
    return f'<radialGradient id="{gid}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{foc}{units}>{s}</radialGradient>'


def linear(gid, stops, x1, y1, x2, y2, user=True) -> str:
    units = ' gradientUnits="userSpaceOnUse"' if user else ""
    s = "".join(f'<stop offset="{f(o)}" stop-color="{c}"' +
                (f' stop-opacity="{f(a)}"' if a is not None else "") + "/>"
                for o, c, a in _stops(stops))
    return (f'<linearGradient id="{gid}" x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}"'
            f'{units}>{s}</linearGradient>')


def _stops(stops):
    for s in stops:
        if len(s) == 2:
            yield s[0], s[1], None
        else:
            yield s


def group(body: str, tx=0.0, ty=0.0, rot=0.0, sx=1.0, sy=None, extra="") -> str:
    sy = sx if sy is None else sy
    t = []
    if tx or ty:
        t.append(f"translate({f(tx)},{f(ty)})")
    if rot:
        t.append(f"rotate({f(rot)})")
    if sx != 1 or sy != 1:
        t.append(f"scale({f(sx)},{f(sy)})")
    tr = f' transform="{" ".join(t)}"' if t else ""
    return f"<g{tr} {extra}>{body}</g>"


def mix(a: str, b: str, t: float) -> str:
    """Colour between a and b (#rrggbb), t = 0 gives a."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def lighter(c: str, t: float) -> str:
    return mix(c, "#ffffff", t)


def darker(c: str, t: float) -> str:
    return mix(c, style.OUTLINE, t)
