"""Task titles: the hint signs that slide in at the left edge while a tool is held.

Each is a rounded sign in its task's colour with two lines of big lettering and a small
picture of the task in a round badge on top. A sign rests at design x 139 and pulses to
1.1x, so it is at most 250 px wide (275 px at the pulse: still inside the window).
"""

from build import Picture

import screens_kit as kit
import style

W, H = 250, 172
BADGE = (W / 2, 38, 36)            # centre x, centre y, radius of the icon badge
BOARD_TOP = 42
SW = style.STROKE_SMALL + 1
f = kit.f


# ---- icons, drawn around (0, 0) in a ~56 px box ----------------------------------------


def ic_drill():
    return (f'<g transform="rotate(-35)">'
            f'<rect x="-7" y="-4" width="14" height="34" rx="6" fill="{style.METAL}" {style.outline(3.5)}/>'
            f'<rect x="-9" y="-22" width="18" height="22" rx="6" fill="{style.SKY_DEEP}" {style.outline(3.5)}/>'
            f'<path d="M0,-22 L0,-32" {style.outline(5)}/>'
            f'<circle cx="0" cy="-34" r="4" fill="{style.METAL_DEEP}" {style.outline(3)}/></g>'
            + kit.sparkle(16, -16, 9, style.LEMON) + kit.sparkle(-18, 16, 6, style.LEMON))


def ic_brush():
    out = kit.toothbrush(-10, 14, 50, 30, sw=3.2, paste=False)
    for x, y, r in ((14, -16, 8), (22, -2, 5.5), (6, -24, 5)):
        out += (f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" {style.outline(2.5)}/>'
                + style.shine(x - r * 0.3, y - r * 0.3, r * 0.3, r * 0.2, 0.9))
    return out


def ic_shower():
    out = (f'<path d="M-20,26 Q-22,0 -4,-8" fill="none" stroke="{style.OUTLINE}" stroke-width="12" stroke-linecap="round"/>'
           f'<path d="M-20,26 Q-22,0 -4,-8" fill="none" stroke="{style.METAL}" stroke-width="6" stroke-linecap="round"/>'
           f'<g transform="rotate(35 4 -12)"><path d="M-12,-20 L20,-20 L14,-4 L-6,-4 Z" fill="{style.METAL}" {style.outline(3.5)}/>'
           f'<path d="M-12,-20 L20,-20" {style.outline(3.5)}/></g>')
    for x, y in ((14, 6), (22, 0), (8, 16), (20, 16), (28, 10)):
        out += f'<path d="M{x},{y - 5} Q{x + 4},{y + 1} {x},{y + 4} Q{x - 4},{y + 1} {x},{y - 5} Z" fill="{style.WATER}" {style.outline(2)}/>'
    return out


def ic_germ(color=style.LEAF, kind="green", scale=1.0):
    d, b = kit.germ("icg" + kind, 0, 0, 20 * scale, 19 * scale, color, 1, kind, sw=2.5)
    return d, b


def ic_tooth(fill="#ffffff", dots=(), braces=False, black=False):
    body = f'<path d="{kit.tooth_path(0, 2, 40, 44)}" fill="{style.BLACK_TOOTH if black else fill}" {style.outline(3.5)}/>'
    if not black:
        body += style.shine(-9, -10, 5, 3, 0.8)
    for x, y, r, c in dots:
        body += f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}" {style.outline(2)}/>'
    if braces:
        body += (f'<path d="M-22,0 L22,0" stroke="{style.OUTLINE}" stroke-width="7" stroke-linecap="round"/>'
                 f'<path d="M-22,0 L22,0" stroke="{style.METAL}" stroke-width="3" stroke-linecap="round"/>'
                 f'<rect x="-7" y="-7" width="14" height="14" rx="3" fill="{style.METAL}" {style.outline(2.5)}/>')
    return body


def ic_pliers():
    black = f'<g transform="translate(-8,4) scale(0.8)">{ic_tooth(black=True)}</g>'
    pl = (f'<g transform="translate(14,-2) rotate(30)">'
          f'<path d="M-3,-6 Q-12,14 -8,30" fill="none" stroke="{style.OUTLINE}" stroke-width="9" stroke-linecap="round"/>'
          f'<path d="M-3,-6 Q-12,14 -8,30" fill="none" stroke="{style.CORAL}" stroke-width="4.5" stroke-linecap="round"/>'
          f'<path d="M3,-6 Q12,14 8,30" fill="none" stroke="{style.OUTLINE}" stroke-width="9" stroke-linecap="round"/>'
          f'<path d="M3,-6 Q12,14 8,30" fill="none" stroke="{style.CORAL}" stroke-width="4.5" stroke-linecap="round"/>'
          f'<path d="M-4,-6 L-6,-24 M4,-6 L6,-24" {style.outline(6)}/>'
          f'<path d="M-4,-6 L-6,-24 M4,-6 L6,-24" stroke="{style.METAL}" stroke-width="2.5" stroke-linecap="round"/>'
          f'<circle cx="0" cy="-6" r="4" fill="{style.METAL_DEEP}" {style.outline(2.5)}/></g>')
    return black + pl


def ic_suction():
    tube = (f'<path d="M-22,24 Q-14,-2 8,-12" fill="none" stroke="{style.OUTLINE}" stroke-width="13" stroke-linecap="round"/>'
            f'<path d="M-22,24 Q-14,-2 8,-12" fill="none" stroke="{style.LILAC}" stroke-width="7" stroke-linecap="round"/>'
            f'<path d="M8,-12 L20,-18" stroke="{style.OUTLINE}" stroke-width="9" stroke-linecap="round"/>'
            f'<path d="M8,-12 L20,-18" stroke="{style.METAL}" stroke-width="4" stroke-linecap="round"/>')
    drops = ""
    for x, y, s in ((18, 2, 1.0), (26, -6, 0.7)):
        drops += (f'<path d="M{x},{y - 9 * s} Q{x + 7 * s},{y + 1} {x},{y + 6 * s} Q{x - 7 * s},{y + 1} {x},{y - 9 * s} Z" '
                  f'fill="{style.WATER}" {style.outline(2.2)}/>')
    arrow = f'<path d="M26,-26 L18,-22 M26,-26 L24,-17" {style.outline(3)}/>'
    return tube + drops + arrow


def tongue_shape(dots=()):
    d = "M-24,-16 C-24,-25 24,-25 24,-16 C26,6 18,30 0,30 C-18,30 -26,6 -24,-16 Z"
    out = (f'<path d="{d}" fill="{style.TONGUE}" {style.outline(3.5)}/>'
           f'<path d="M0,-18 L0,10" stroke="{style.TONGUE_DEEP}" stroke-width="3" stroke-linecap="round"/>'
           + style.shine(-10, -14, 5, 3, 0.6))
    for x, y, r, c in dots:
        out += f'<circle cx="{x}" cy="{y}" r="{r}" fill="{c}" {style.outline(2)}/>'
    return out


def ic_tongue_holes():
    return tongue_shape(((-10, -2, 4.5, style.CAVITY), (10, 6, 5, style.CAVITY), (-4, 16, 3.5, style.CAVITY)))


def ic_spray():
    bottle = (f'<rect x="-16" y="-6" width="24" height="34" rx="7" fill="{style.MINT}" {style.outline(3.5)}/>'
              f'<rect x="-12" y="-18" width="16" height="13" rx="3" fill="#ffffff" {style.outline(3)}/>'
              f'<path d="M4,-14 L12,-14" {style.outline(5)}/>'
              f'<path d="M-12,6 L4,6" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>')
    mist = ""
    for x, y, r in ((20, -16, 5), (27, -8, 6.5), (21, -2, 4), (30, -20, 4)):
        mist += f'<circle cx="{x}" cy="{y}" r="{r}" fill="{kit.light(style.MINT, 0.5)}" {style.outline(2)}/>'
    return bottle + mist + kit.sparkle(-20, -20, 7, style.LEMON)


# ---- the sign --------------------------------------------------------------------------


TITLES = [
    ("REMOVE_CAVITY.png", "teeth task 1", ("Remove the", "cavities!"), style.SKY_DEEP, "drill"),
    ("BRUSH_WITH_BUBBLES.png", "teeth task 2", ("Brush with", "bubbles!"), style.MINT_DEEP, "brush"),
    ("WASH_WITH_WATER.png", "teeth task 3", ("Wash with", "water!"), "#3d9be0", "shower"),
    ("REMOVE_GERMS.png", "teeth task 4", ("Remove", "the germs!"), style.GRASS, "germ"),
    ("REMOVE_BLACK_DENT.png", "teeth task 5", ("Pull the", "black teeth!"), style.GRAPE, "pliers"),
    ("REMOVE_BALCK_DOT.png", "teeth task 6", ("Remove", "black dots!"), "#6b6f8c", "black dots"),
    ("REMOVE_RED_DOT.png", "teeth task 7", ("Remove", "red dots!"), style.CORAL, "red dots"),
    ("REMOVE_WATER_hint.png", "teeth task 8", ("Suck out", "the water!"), "#2f8fd0", "suction"),
    ("SET_BRACES.png", "teeth task 9", ("Fit the", "braces!"), style.ORANGE, "braces"),
    ("REMOVE_TONGUE_CAVITY.png", "tongue task 1", ("Clean the", "tongue holes!"), "#e0557a", "tongue holes"),
    ("TONGUE_GERMS_REMOVER.png", "tongue task 2", ("Remove the", "tongue germs!"), "#c2409a", "tongue germ"),
    ("MOUTH_FRESHNER.png", "tongue task 3", ("Freshen", "the breath!"), "#1fa889", "spray"),
]


def icon(kind):
    """(defs, body) of the badge picture, drawn around (0, 0)."""
    if kind == "drill":
        return "", ic_drill()
    if kind == "brush":
        return "", ic_brush()
    if kind == "shower":
        return "", ic_shower()
    if kind == "germ":
        d, b = ic_germ()
        return d, b + kit.sparkle(20, -18, 7, style.LEMON)
    if kind == "pliers":
        return "", ic_pliers()
    if kind == "black dots":
        return "", ic_tooth(dots=((-8, -4, 4.5, style.OUTLINE), (8, 4, 5, style.OUTLINE), (-2, 12, 3.5, style.OUTLINE)))
    if kind == "red dots":
        return "", ic_tooth(dots=((-8, -4, 4.5, style.CORAL), (8, 4, 5, style.CORAL), (-2, 12, 3.5, style.CORAL)))
    if kind == "suction":
        return "", ic_suction()
    if kind == "braces":
        return "", ic_tooth(braces=True)
    if kind == "tongue holes":
        return "", ic_tongue_holes()
    if kind == "tongue germ":
        d, g = kit.germ("tgm", 6, 6, 13, 12, "#5fb0ff", 1, "purple", sw=2.2)
        return d, f'<g transform="translate(-4,-2)">{tongue_shape()}</g>' + g
    if kind == "spray":
        return "", ic_spray()
    raise ValueError(kind)


def sign(name, role, lines, color, kind):
    defs = (kit.vgrad("board", kit.light(color, 0.25), color, [(0, kit.light(color, 0.3)), (0.6, color), (1, kit.dark(color, 0.1))])
            + style.soft_shade("badge", "#ffffff", "#eef3f8", 0.35, 0.3)
            + f'<clipPath id="badgeclip"><circle cx="{f(BADGE[0])}" cy="{f(BADGE[1])}" r="{f(BADGE[2] - 4)}"/></clipPath>')
    x0, y0 = SW / 2 + 1, BOARD_TOP
    bw, bh = W - SW - 2, H - BOARD_TOP - SW / 2 - 6
    b = (f'<rect x="{f(x0)}" y="{f(y0 + 5)}" width="{f(bw)}" height="{f(bh)}" rx="28" fill="{style.OUTLINE}" opacity="0.25"/>'
         f'<rect x="{f(x0)}" y="{f(y0)}" width="{f(bw)}" height="{f(bh)}" rx="28" fill="url(#board)" {style.outline(SW)}/>'
         f'<rect x="{f(x0 + 8)}" y="{f(y0 + 8)}" width="{f(bw - 16)}" height="{f(bh - 16)}" rx="21" fill="none" '
         f'stroke="#ffffff" stroke-width="3" stroke-dasharray="2 9" stroke-linecap="round" opacity="0.7"/>')
    # the two lines of lettering below the badge
    size = kit.fit_size(lines, bw - 34, 36)
    text_top = y0 + 34
    gap = size * 1.02
    base1 = text_top + size * 0.72
    for i, t in enumerate(lines):
        b += style.lettering(t, W / 2, base1 + i * gap, size, stroke_width=size * 0.2)
    # the badge
    bx, by, br = BADGE
    idefs, ibody = icon(kind)
    b += (f'<circle cx="{f(bx)}" cy="{f(by)}" r="{f(br)}" fill="url(#badge)" {style.outline(SW)}/>'
          f'<circle cx="{f(bx)}" cy="{f(by)}" r="{f(br - 6)}" fill="none" stroke="{kit.light(color, 0.5)}" stroke-width="3"/>'
          f'<g clip-path="url(#badgeclip)"><g transform="translate({f(bx)},{f(by)}) scale(0.98)">{ibody}</g></g>')
    role_text = f"{role} title: {' '.join(lines)}"
    return Picture(name, W, H, role_text, style.svg(W, H, b, defs + idefs, role_text))


def pictures():
    for name, role, lines, color, kind in TITLES:
        yield sign(name, role, lines, color, kind)
