"""The patients' faces in close-up for the teeth screen, and the layers of the open mouth.

One face is drawn per patient and shared by the closed-mouth picture and the open-mouth
picture, so switching between them only changes the mouth. The mouth layers (gums,
inner lip, water) are cut from the same outline of the opening (teeth_kit), so they line
up with the teeth to the pixel.
"""

from __future__ import annotations

import math

import style
import teeth_kit as K
from teeth_kit import f

W, H = K.W, K.H


def mouth_centre(p: K.Patient):
    (lx, ly), (rx, ry) = K.corners(p)
    return (lx + rx) / 2, (ly + ry) / 2


# ---- background -----------------------------------------------------------------------


def background() -> tuple:
    """The clinic wall behind the patient: the waiting room's soft blue with white dots,
    and the dentist's lamp glowing at the top."""
    defs = (K.linear("wall", [(0, "#e4f5ff"), (1, "#c6e7fa")])
            + '<pattern id="walldots" width="64" height="64" patternUnits="userSpaceOnUse">'
              '<circle cx="16" cy="16" r="5" fill="#ffffff" opacity="0.75"/>'
              '<circle cx="48" cy="48" r="5" fill="#ffffff" opacity="0.75"/></pattern>'
            + K.radial("lampglow", [(0, "#fffbe0", 0.95), (0.5, "#fff4c2", 0.45), (1, "#fff4c2", 0)],
                       0.5, 0.5, 0.5))
    body = (f'<rect width="{W}" height="{H}" fill="url(#wall)"/>'
            f'<rect width="{W}" height="{H}" fill="url(#walldots)"/>'
            f'<ellipse cx="512" cy="-40" rx="520" ry="260" fill="url(#lampglow)"/>')
    return defs, body


# ---- the head -------------------------------------------------------------------------


def face_points(cx, top=-80.0, chin=550.0, half=405.0):
    """The outline of the face in close-up: full cheeks, a soft round chin."""
    right = [(cx + half * 0.76, top + 40), (cx + half * 0.98, 110), (cx + half, 250),
             (cx + half * 0.94, 370), (cx + half * 0.76, 468), (cx + half * 0.42, chin - 16)]
    left = [(2 * cx - x, y) for x, y in reversed(right)]
    return [(cx, top)] + right + [(cx, chin)] + left


def _eye(cx, cy, c, girl: bool, side: int, sw: float) -> str:
    """A big friendly eye, looking a little down at the player's tools."""
    rx, ry = 46, 54
    out = (f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{rx}" ry="{ry}" fill="#ffffff" {style.outline(sw)}/>'
           f'<ellipse cx="{f(cx + 4 * side * -1 + 2)}" cy="{f(cy + 10)}" rx="31" ry="34" fill="url(#iris)"/>'
           f'<ellipse cx="{f(cx + 4 * side * -1 + 2)}" cy="{f(cy + 12)}" rx="17" ry="19" fill="{style.OUTLINE}"/>'
           f'<circle cx="{f(cx + 12)}" cy="{f(cy - 4)}" r="10" fill="#ffffff"/>'
           f'<circle cx="{f(cx - 9)}" cy="{f(cy + 24)}" r="4.5" fill="#ffffff"/>')
    # the upper lid line, a little heavier
    out += (f'<path d="M{f(cx - rx - 2)},{f(cy - 6)} Q{f(cx - rx + 6)},{f(cy - ry - 6)} {f(cx)},{f(cy - ry - 2)} '
            f'Q{f(cx + rx - 6)},{f(cy - ry - 6)} {f(cx + rx + 2)},{f(cy - 6)}" {K.line_attrs(sw * 1.6)}/>')
    if girl:
        for k, (a, ln) in enumerate(((-14, 15), (8, 17), (30, 14))):
            ang = math.radians(-90 + side * (40 + a))
            bx = cx + (rx + 1) * math.cos(ang)
            by = cy + (ry + 1) * math.sin(ang)
            out += (f'<path d="M{f(bx)},{f(by)} L{f(bx + ln * math.cos(ang))},{f(by + ln * math.sin(ang))}" '
                    f'{K.line_attrs(sw * 1.1)}/>')
    return out


def _bow(x, y, s, color, sw) -> str:
    d = K.dark(color, 0.2)
    out = ""
    for side in (-1, 1):
        p = (f"M{f(x)},{f(y)} C{f(x + side * s * 0.5)},{f(y - s * 0.8)} {f(x + side * s * 1.2)},{f(y - s * 0.6)} "
             f"{f(x + side * s * 1.15)},{f(y)} C{f(x + side * s * 1.2)},{f(y + s * 0.6)} {f(x + side * s * 0.5)},{f(y + s * 0.8)} "
             f"{f(x)},{f(y)} Z")
        out += f'<path d="{p}" fill="{color}" {style.outline(sw)}/>'
        out += (f'<path d="M{f(x + side * s * 0.32)},{f(y - s * 0.16)} Q{f(x + side * s * 0.72)},{f(y - s * 0.48)} '
                f'{f(x + side * s * 0.92)},{f(y - s * 0.2)}" {K.line_attrs(s * 0.14, "#ffffff", 0.6)}/>')
    out += f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(s * 0.3)}" ry="{f(s * 0.36)}" fill="{d}" {style.outline(sw)}/>'
    return out


HALF = 405.0     # half the face's width


def head(p: K.Patient, uid: str = "h") -> tuple:
    """Everything of the patient but the mouth: shoulders, hair, ears, face, eyes, nose,
    cheeks. Returns (defs, body)."""
    girl = p.who == "girl"
    c = p.colours
    sw = style.STROKE
    cx, my = mouth_centre(p)
    half = HALF
    defs = (K.radial("skin", [(0, K.light(c["skin"], 0.35)), (0.7, c["skin"]), (1, c["skin_shade"])],
                     0.5, 0.4, 0.62)
            + K.soft("hair", c["hair"], 0.28, 0.45, 0.15)
            + K.soft("shirt", c["shirt"], 0.35, 0.4, 0.2)
            + K.radial("iris", [(0, K.light(c["eye"], 0.45)), (1, K.dark(c["eye"], 0.15))], 0.45, 0.35, 0.7))
    out = ""
    # shoulders and neck (behind the shelf until the treatment is done)
    out += (f'<path d="M{f(cx - 470)},{H + 20} C{f(cx - 440)},{f(600)} {f(cx - 260)},{f(570)} {f(cx - 140)},{f(560)} '
            f'L{f(cx + 140)},{f(560)} C{f(cx + 260)},{f(570)} {f(cx + 440)},{f(600)} {f(cx + 470)},{H + 20} Z" '
            f'fill="url(#shirt)" {style.outline(sw)}/>')
    out += (f'<path d="M{f(cx - 112)},{f(470)} L{f(cx - 108)},{f(582)} Q{f(cx)},{f(636)} {f(cx + 108)},{f(582)} '
            f'L{f(cx + 112)},{f(470)} Z" fill="{c["skin"]}" {style.outline(sw)}/>'
            f'<path d="M{f(cx - 110)},{f(540)} Q{f(cx)},{f(600)} {f(cx + 110)},{f(540)} L{f(cx + 110)},{f(470)} '
            f'L{f(cx - 110)},{f(470)} Z" fill="{c["skin_shade"]}" opacity="0.8"/>')
    if girl:
        # a round white collar and a little heart, like her dress on the other screens
        for side in (-1, 1):
            out += (f'<path d="M{f(cx)},{f(628)} C{f(cx + side * 40)},{f(640)} {f(cx + side * 120)},{f(620)} '
                    f'{f(cx + side * 150)},{f(575)} C{f(cx + side * 190)},{f(600)} {f(cx + side * 170)},{f(680)} '
                    f'{f(cx + side * 60)},{f(690)} Q{f(cx + side * 14)},{f(690)} {f(cx)},{f(628)} Z" '
                    f'fill="#ffffff" {style.outline(sw * 0.9)}/>')
        hx, hy = cx, 725
        out += (f'<path d="M{f(hx)},{f(hy + 22)} C{f(hx - 34)},{f(hy)} {f(hx - 22)},{f(hy - 24)} {f(hx)},{f(hy - 10)} '
                f'C{f(hx + 22)},{f(hy - 24)} {f(hx + 34)},{f(hy)} {f(hx)},{f(hy + 22)} Z" fill="#ffffff" '
                f'{style.outline(sw * 0.8)}/>')
    else:
        # a T-shirt neckline and the white tooth he wears on the other screens
        out += (f'<path d="M{f(cx - 128)},{f(566)} Q{f(cx)},{f(668)} {f(cx + 128)},{f(566)}" '
                f'{K.line_attrs(16, c["shirt_shade"])}/>'
                f'<path d="M{f(cx - 128)},{f(566)} Q{f(cx)},{f(668)} {f(cx + 128)},{f(566)}" {K.line_attrs(sw * 0.7)}/>')
        out += (f'<g transform="translate({f(cx)},{f(712)})"><path d="{_tooth_icon(60, 62)}" fill="#ffffff" '
                f'{style.outline(sw * 0.8)}/></g>')
    if girl:
        # two high pigtails, one at each side of the head, tied with pink bows
        for side in (-1, 1):
            r = cx + side * (half - 40)
            pl = [(r, -20), (r + side * 110, -30), (r + side * 175, 60), (r + side * 180, 190),
                  (r + side * 140, 300), (r + side * 95, 360), (r + side * 70, 300), (r + side * 80, 190),
                  (r + side * 40, 90), (r - side * 10, 40)]
            out += f'<path d="{K.smooth_closed(pl)}" fill="url(#hair)" {style.outline(sw)}/>'
            out += (f'<path d="M{f(r + side * 70)},{f(-4)} C{f(r + side * 140)},{f(40)} {f(r + side * 150)},{f(170)} '
                    f'{f(r + side * 115)},{f(290)}" {K.line_attrs(sw * 0.9, c["hair_shade"])}/>')
            out += (f'<path d="M{f(r + side * 110)},{f(10)} C{f(r + side * 150)},{f(50)} {f(r + side * 165)},{f(110)} '
                    f'{f(r + side * 160)},{f(170)}" {K.line_attrs(9, "#ffffff", 0.3)}/>')
        # hair falling behind the face down to the jaw
        out += (f'<path d="M{f(cx - half - 10)},{f(120)} C{f(cx - half - 40)},{f(300)} {f(cx - half + 10)},{f(420)} '
                f'{f(cx - half + 90)},{f(470)} L{f(cx + half - 90)},{f(470)} C{f(cx + half - 10)},{f(420)} '
                f'{f(cx + half + 40)},{f(300)} {f(cx + half + 10)},{f(120)} Z" '
                f'fill="{c["hair_shade"]}" {style.outline(sw)}/>')
    # ears
    for side in (-1, 1):
        ex = cx + side * (half + 2)
        out += (f'<ellipse cx="{f(ex)}" cy="255" rx="44" ry="60" fill="{c["skin"]}" {style.outline(sw)}/>'
                f'<path d="M{f(ex + side * 6)},{f(220)} Q{f(ex + side * 24)},{f(255)} {f(ex + side * 4)},{f(292)}" '
                f'{K.line_attrs(sw * 0.9, c["skin_shade"])}/>')
    # the face
    out += f'<path d="{K.smooth_closed(face_points(cx, -80, 550, half))}" fill="url(#skin)" {style.outline(sw)}/>'
    # hair over the forehead
    if girl:
        # a side-swept fringe in soft lobes, locks down the temples in front of the ears
        d = (f"M{f(cx - half - 8)},{f(215)} C{f(cx - half - 30)},{f(110)} {f(cx - half + 10)},{f(-30)} {f(cx - 300)},{f(-70)} "
             f"L{f(cx + 300)},{f(-70)} C{f(cx + half - 10)},{f(-30)} {f(cx + half + 30)},{f(110)} {f(cx + half + 8)},{f(215)} "
             f"C{f(cx + half - 26)},{f(160)} {f(cx + half - 34)},{f(80)} {f(cx + 318)},{f(42)} "
             f"C{f(cx + 282)},{f(48)} {f(cx + 236)},{f(40)} {f(cx + 196)},{f(16)} "
             f"C{f(cx + 146)},{f(44)} {f(cx + 86)},{f(44)} {f(cx + 40)},{f(14)} "
             f"C{f(cx - 16)},{f(50)} {f(cx - 96)},{f(50)} {f(cx - 146)},{f(18)} "
             f"C{f(cx - 196)},{f(52)} {f(cx - 262)},{f(58)} {f(cx - 314)},{f(36)} "
             f"C{f(cx - half + 34)},{f(80)} {f(cx - half + 26)},{f(160)} {f(cx - half - 8)},{f(215)} Z")
        out += f'<path d="{d}" fill="url(#hair)" {style.outline(sw)}/>'
        for x0, x1 in ((cx - 250, cx - 170), (cx - 60, cx + 10), (cx + 120, cx + 190)):
            out += (f'<path d="M{f(x0)},{f(-14)} Q{f((x0 + x1) / 2 - 10)},{f(8)} {f(x1)},{f(24)}" '
                    f'{K.line_attrs(sw * 0.8, c["hair_shade"])}/>')
        out += f'<path d="M{f(cx - 200)},{f(-14)} Q{f(cx)},{f(-28)} {f(cx + 220)},{f(-16)}" {K.line_attrs(9, "#ffffff", 0.3)}/>'
        for side in (-1, 1):
            out += _bow(cx + side * (half - 30), 26, 44, c["bow"], sw * 0.85)
    else:
        # short spiky hair: a zig-zag fringe over the forehead, trimmed sides
        fringe = [(cx + half - 24, 96), (cx + 352, 74), (cx + 326, 22), (cx + 278, 48),
                  (cx + 236, 0), (cx + 188, 36), (cx + 138, -4), (cx + 88, 32), (cx + 38, -8), (cx - 12, 30),
                  (cx - 62, -6), (cx - 112, 32), (cx - 162, -2), (cx - 212, 38), (cx - 262, 2), (cx - 302, 50),
                  (cx - 346, 24), (cx - 364, 78), (cx - half + 24, 98)]
        d = (f"M{f(cx - half - 6)},{f(175)} C{f(cx - half - 22)},{f(60)} {f(cx - half + 20)},{f(-30)} {f(cx - 300)},{f(-70)} "
             f"L{f(cx + 300)},{f(-70)} C{f(cx + half - 20)},{f(-30)} {f(cx + half + 22)},{f(60)} {f(cx + half + 6)},{f(175)} ")
        for x, y in fringe:
            d += f"L{f(x)},{f(y)} "
        d += "Z"
        out += f'<path d="{d}" fill="url(#hair)" stroke="{style.OUTLINE}" stroke-width="{sw}" stroke-linejoin="round"/>'
        for x0 in (cx - 220, cx - 60, cx + 110, cx + 260):
            out += f'<path d="M{f(x0)},{f(-34)} L{f(x0 + 16)},{f(4)}" {K.line_attrs(sw * 0.7, c["hair_shade"])}/>'
        out += f'<path d="M{f(cx - 180)},{f(-34)} Q{f(cx)},{f(-46)} {f(cx + 200)},{f(-34)}" {K.line_attrs(9, "#ffffff", 0.22)}/>'
    # eyes and brows
    ey = 112 if girl else 106
    for side in (-1, 1):
        ex = cx + side * 165
        out += _eye(ex, ey, c, girl, side, sw * 0.75)
        by = ey - 78
        out += (f'<path d="M{f(ex - 34)},{f(by + 8)} Q{f(ex)},{f(by - 8)} {f(ex + 34)},{f(by + 6)}" '
                f'{K.line_attrs(sw * 1.5, c["hair_shade"])}/>')
    # rosy cheeks and, for the boy, freckles
    for side in (-1, 1):
        out += (f'<ellipse cx="{f(cx + side * 312)}" cy="{f(my - 34)}" rx="56" ry="34" fill="{c["cheek"]}" '
                f'opacity="0.55"/>')
    if not girl:
        for side in (-1, 1):
            for dx, dy in ((-30, -8), (-8, 6), (14, -10), (4, -28), (30, 4), (-20, 18)):
                out += (f'<circle cx="{f(cx + side * 296 + dx)}" cy="{f(my - 66 + dy)}" r="4.2" '
                        f'fill="#c27a4e" opacity="0.75"/>')
    # the nose: a small round button just above the upper lip
    lip_top = min(y for x, y in K.upper_edge(p, K.GUM_H[p.who] + K.LIP_UP[p.who]) if abs(x - cx) < 60)
    ny = lip_top - 44
    out += (f'<path d="M{f(cx - 26)},{f(ny)} Q{f(cx - 30)},{f(ny + 22)} {f(cx)},{f(ny + 22)} '
            f'Q{f(cx + 30)},{f(ny + 22)} {f(cx + 26)},{f(ny)}" {K.line_attrs(sw * 0.8, c["skin_shade"])}/>'
            f'<ellipse cx="{f(cx - 6)}" cy="{f(ny + 4)}" rx="9" ry="6" fill="#ffffff" opacity="0.45"/>')
    return defs, out


def _tooth_icon(w, h) -> str:
    """A small whole tooth (crown and two roots) centred at (0, 0)."""
    x0, x1, y0, y1 = -w / 2, w / 2, -h / 2, h / 2
    return (f"M0,{f(y0 + h * 0.1)} C{f(-w * 0.16)},{f(y0 - h * 0.02)} {f(x0)},{f(y0)} {f(x0)},{f(y0 + h * 0.3)} "
            f"C{f(x0)},{f(y0 + h * 0.6)} {f(x0 + w * 0.12)},{f(y1 - h * 0.12)} {f(x0 + w * 0.22)},{f(y1)} "
            f"C{f(x0 + w * 0.34)},{f(y1 + h * 0.02)} {f(-w * 0.12)},{f(y1 - h * 0.26)} 0,{f(y1 - h * 0.24)} "
            f"C{f(w * 0.12)},{f(y1 - h * 0.26)} {f(x1 - w * 0.34)},{f(y1 + h * 0.02)} {f(x1 - w * 0.22)},{f(y1)} "
            f"C{f(x1 - w * 0.12)},{f(y1 - h * 0.12)} {f(x1)},{f(y0 + h * 0.6)} {f(x1)},{f(y0 + h * 0.3)} "
            f"C{f(x1)},{f(y0)} {f(w * 0.16)},{f(y0 - h * 0.02)} 0,{f(y0 + h * 0.1)} Z")


# ---- the mouth ------------------------------------------------------------------------


def lip_ring_path(p: K.Patient) -> str:
    """The lips around the open mouth: outer edge and opening, filled even-odd."""
    return K.smooth_closed(K.lips_outer_points(p)) + " " + K.opening_path(p)


def lips_open(p: K.Patient, uid: str = "lp") -> tuple:
    """The lips of the open mouth, with the moist inner rim. Drawn the same in the open
    mouth picture and on the inner-lip layer, so the two cover each other exactly."""
    c = p.colours
    sw = style.STROKE
    lip = c["lip"]
    defs = (K.radial(f"{uid}_lip", [(0, K.light(lip, 0.35)), (0.75, lip), (1, K.dark(lip, 0.12))], 0.5, 0.45, 0.6))
    ring = lip_ring_path(p)
    out = (f'<path d="{ring}" fill="url(#{uid}_lip)" fill-rule="evenodd" {style.outline(sw)}/>')
    # the inner rim: a darker moist band along the opening
    out += (f'<path d="{K.opening_path(p, 5)}" fill="none" stroke="{K.dark(lip, 0.3)}" stroke-width="8" '
            f'opacity="0.55"/>'
            f'<path d="{K.opening_path(p)}" fill="none" {style.outline(sw * 0.8)}/>')
    # a shine across the lower lip and a softer one on the upper lip, along the lips
    (lx, ly), (rx, ry) = K.corners(p)
    mx = (lx + rx) / 2
    lo = K.lip_middle(p, "dn", mx - 120, mx + 50, 0.5)
    hi = K.lip_middle(p, "up", mx - 170, mx - 70, 0.5, 4)
    if len(lo) > 1:
        out += f'<path d="{K.smooth_open(lo)}" {K.line_attrs(8, "#ffffff", 0.5)}/>'
    if len(hi) > 1:
        out += f'<path d="{K.smooth_open(hi)}" {K.line_attrs(5, "#ffffff", 0.4)}/>'
    return defs, out


def mouth_inside(p: K.Patient, uid: str = "mi") -> tuple:
    """The dark inside of the open mouth with the tongue lying behind the lower teeth."""
    (lx, ly), (rx, ry) = K.corners(p)
    mx = (lx + rx) / 2
    up_b = [t.bite_point(0)[1] for t in p.up]
    dn_b = [t.bite_point(0)[1] for t in p.dn]
    slit_top = sum(up_b) / len(up_b)
    slit_bot = sum(dn_b) / len(dn_b)
    defs = (K.radial(f"{uid}_dark", [(0, "#3a0a1f"), (0.6, style.MOUTH_DARK), (1, K.light(style.MOUTH_DARK, 0.12))],
                     0.5, 0.42, 0.62)
            + K.radial(f"{uid}_tongue", [(0, K.light(style.TONGUE, 0.35)), (0.7, style.TONGUE),
                                         (1, style.TONGUE_DEEP)], 0.5, 0.3, 0.7)
            + f'<clipPath id="{uid}_clip"><path d="{K.opening_path(p, 3)}"/></clipPath>')
    out = f'<path d="{K.opening_path(p, 3)}" fill="url(#{uid}_dark)"/>'
    g = f'<g clip-path="url(#{uid}_clip)">'
    # the throat, far back in the middle
    g += (f'<ellipse cx="{f(mx)}" cy="{f((slit_top + slit_bot) / 2 - 6)}" rx="120" ry="46" fill="#2a0615" opacity="0.8"/>')
    # the tongue: a wide soft hump whose top shows between the rows
    t_top = slit_bot - (slit_bot - slit_top) * 0.7
    tw = (rx - lx) * 0.4
    tongue = [(mx - tw, slit_bot + 70), (mx - tw * 0.95, slit_bot + 10), (mx - tw * 0.6, t_top + 4),
              (mx, t_top - 2), (mx + tw * 0.6, t_top + 4), (mx + tw * 0.95, slit_bot + 10), (mx + tw, slit_bot + 70),
              (mx, slit_bot + 110)]
    g += f'<path d="{K.smooth_closed(tongue)}" fill="url(#{uid}_tongue)" {style.outline(style.STROKE * 0.8)}/>'
    g += (f'<path d="M{f(mx)},{f(t_top + 8)} Q{f(mx + 3)},{f(t_top + 30)} {f(mx)},{f(slit_bot + 40)}" '
          f'{K.line_attrs(4, style.TONGUE_DEEP)}/>'
          f'<ellipse cx="{f(mx - tw * 0.4)}" cy="{f(t_top + 10)}" rx="{f(tw * 0.18)}" ry="5" fill="#ffffff" opacity="0.35"/>')
    # cheeks: a darker fold at each corner
    for (x, y), side in (((lx, ly), -1), ((rx, ry), 1)):
        g += (f'<path d="M{f(x - side * 8)},{f(y - 60)} Q{f(x - side * 44)},{f(y)} {f(x - side * 8)},{f(y + 60)}" '
              f'{K.line_attrs(5, "#3a0a1f", 0.55)}/>')
    g += "</g>"
    return defs, out + g


def mouth_closed(p: K.Patient, uid: str = "mc") -> tuple:
    """A big friendly closed smile where the open mouth would be."""
    c = p.colours
    sw = style.STROKE
    (lx, ly), (rx, ry) = K.corners(p)
    mx = (lx + rx) / 2
    my = (ly + ry) / 2
    # the smile follows the tilt of the mouth (the boy's rises to the right)
    tilt = math.degrees(math.atan2(ry - ly, rx - lx))
    half = (rx - lx) * 0.33
    lip = c["lip"]
    defs = K.radial(f"{uid}_lip", [(0, K.light(lip, 0.4)), (0.75, lip), (1, K.dark(lip, 0.1))], 0.45, 0.3, 0.75)
    y0 = my - 24
    L, R = (mx - half, y0), (mx + half, y0)
    dip = 58
    smile = (f"M{f(L[0])},{f(L[1])} C{f(mx - half * 0.5)},{f(y0 + dip)} {f(mx + half * 0.5)},{f(y0 + dip)} "
             f"{f(R[0])},{f(R[1])}")
    lower = (smile + f" C{f(mx + half * 0.42)},{f(y0 + dip + 40)} {f(mx - half * 0.42)},{f(y0 + dip + 40)} "
             f"{f(L[0])},{f(L[1])} Z")
    upper = (f"M{f(L[0])},{f(L[1])} C{f(mx - half * 0.55)},{f(y0 + 14)} {f(mx - half * 0.2)},{f(y0 + 12)} "
             f"{f(mx)},{f(y0 + 22)} C{f(mx + half * 0.2)},{f(y0 + 12)} {f(mx + half * 0.55)},{f(y0 + 14)} "
             f"{f(R[0])},{f(R[1])} C{f(mx + half * 0.5)},{f(y0 + dip)} {f(mx - half * 0.5)},{f(y0 + dip)} "
             f"{f(L[0])},{f(L[1])} Z")
    out = f'<g transform="rotate({f(tilt)} {f(mx)} {f(my)})">'
    out += f'<path d="{lower}" fill="url(#{uid}_lip)" {style.outline(sw * 0.9)}/>'
    out += f'<path d="{upper}" fill="{K.dark(lip, 0.1)}" {style.outline(sw * 0.9)}/>'
    out += f'<path d="{smile}" {K.line_attrs(sw * 1.2)}/>'
    # a shine in the middle of the lower lip (a Bezier reaches 3/4 of its control's depth)
    mid_lip = y0 + 0.75 * dip + 0.375 * 40
    out += (f'<path d="M{f(mx - half * 0.32)},{f(mid_lip - 2)} Q{f(mx - half * 0.07)},{f(mid_lip + 5)} '
            f'{f(mx + half * 0.18)},{f(mid_lip)}" {K.line_attrs(7, "#ffffff", 0.55)}/>')
    # dimples at the corners of the smile
    for side in (-1, 1):
        x = mx + side * (half + 6)
        out += (f'<path d="M{f(x - side * 10)},{f(y0 - 20)} Q{f(x + side * 12)},{f(y0 - 4)} {f(x - side * 4)},{f(y0 + 14)}" '
                f'{K.line_attrs(sw * 0.8)}/>')
    out += "</g>"
    return defs, out + chin_line(p)


def chin_line(p: K.Patient) -> str:
    c = p.colours
    (lx, ly), (rx, ry) = K.corners(p)
    mx = (lx + rx) / 2
    dn = K.lower_edge(p, K.GUM_H[p.who])
    low = max(y for x, y in dn) + K.LIP_DN[p.who] + 40
    return (f'<path d="M{f(mx - 60)},{f(low)} Q{f(mx)},{f(low + 14)} {f(mx + 60)},{f(low)}" '
            f'{K.line_attrs(style.STROKE * 0.8, c["skin_shade"])}/>')


# ---- gums -----------------------------------------------------------------------------


def gum_defs(p: K.Patient, uid: str) -> str:
    """Gum gradients in window space: deeper pink at the lips, lighter at the teeth."""
    g = K.GUM_H[p.who]
    up_far = min(y for x, y in K.upper_edge(p, g))
    up_near = max(y for x, y in K.upper_edge(p, 0))
    dn_far = max(y for x, y in K.lower_edge(p, g))
    dn_near = min(y for x, y in K.lower_edge(p, 0))
    stops_up = [(0, style.GUM_DEEP), (0.45, style.GUM), (1, K.light(style.GUM, 0.3))]
    stops_back = [(0, K.dark(style.GUM_DEEP, 0.12)), (1, style.GUM_DEEP)]
    return (K.linear(f"{uid}_gumup", stops_up, 0, up_far, 0, up_near, "userSpaceOnUse")
            + K.linear(f"{uid}_gumdn", stops_up, 0, dn_far, 0, dn_near, "userSpaceOnUse")
            + K.linear(f"{uid}_backup", stops_back, 0, up_far, 0, up_near + 20, "userSpaceOnUse")
            + K.linear(f"{uid}_backdn", stops_back, 0, dn_far, 0, dn_near - 20, "userSpaceOnUse")
            + f'<clipPath id="{uid}_open"><path d="{K.opening_path(p, 6)}"/></clipPath>')


def back_gum(p: K.Patient, row: str, uid: str) -> str:
    """The gum behind one row of teeth, from under the lips to a third of the way into the
    crowns: it shows, a little darker, in the gaps between the teeth."""
    teeth = p.up if row == "up" else p.dn
    line = K.scallop_points(p, row, depth=0.36 * sum(t.h for t in teeth) / len(teeth))
    d = K.gum_region(p, row, line, reach=18)
    return (f'<g clip-path="url(#{uid}_open)"><path d="{d}" fill="url(#{uid}_back{row})" '
            f'{style.outline(style.STROKE * 0.6)}/></g>')


def front_gum(p: K.Patient, row: str, uid: str) -> str:
    """The gum margin in front of the crowns' gum ends: scallops hugging every tooth,
    reaching out under the lips."""
    line = K.scallop_points(p, row)
    d = K.gum_region(p, row, line, reach=26)
    out = (f'<g clip-path="url(#{uid}_open)"><path d="{d}" fill="url(#{uid}_gum{row})" '
           f'{style.outline(style.STROKE * 0.7)}/>')
    # a soft shine along the gum over the front teeth
    teeth = p.up if row == "up" else p.dn
    mid = [t for t in teeth if t.kind in ("central", "lateral")]
    sign = -1 if row == "up" else 1
    p0 = mid[0].gum_point(-0.6, 9)
    p1 = mid[-1].gum_point(0.6, 9)
    out += (f'<path d="M{f(p0[0])},{f(p0[1])} Q{f((p0[0] + p1[0]) / 2)},{f((p0[1] + p1[1]) / 2 + sign * 3)} '
            f'{f(p1[0])},{f(p1[1])}" {K.line_attrs(5, "#ffffff", 0.4)}/></g>')
    return out
