"""Teeth screen: every tooth of both patients, the boy's enamel overlays, the black teeth,
the six replacement teeth and their thumbnails.

Each tooth is its own picture, centred on its design position, sized to its slot in the
row (teeth_kit works the widths out from the neighbours and the tilt from the row's
curve). The gum end of every crown runs a few pixels long: the gum margin layer in front
of the teeth covers it.
"""

import math

from build import Picture

import style
import teeth_kit as K
from teeth_kit import f


def tooth_svg(t, body_fn, title, pad=6.0, scale=1.0):
    w, h = K.tooth_canvas(t, pad=pad, scale=scale)
    defs, body = body_fn(t)
    return w, h, style.svg(w, h, f'<g transform="translate({f(w / 2)},{f(h / 2)})">{body}</g>', defs, title)


def white_tooth(shine):
    def body(t):
        gid = "enamel"
        return K.enamel_defs(gid, t.row), K.tooth_body(t, gid, shine=shine)
    return body


def black_tooth(t):
    gid = "black"
    defs = K.radial(gid, [(0, "#7a6f86"), (0.5, style.BLACK_TOOTH), (1, "#231e29")], 0.38, 0.45 if t.row == "up" else 0.55, 0.8)
    el = K.crown_d(t, root_ext=6)
    body = K.styled(el, f'fill="url(#{gid})" stroke="{style.OUTLINE}" stroke-width="{f(K.TOOTH_SW)}" '
                        f'stroke-linejoin="round"')
    # a dull glint and two little cracks: sick, not scary
    w = t.hl + t.hr
    s = -1 if t.row == "up" else 1
    body += (f'<path d="M{f(-t.hl + w * 0.26)},{f(s * t.h * 0.12)} L{f(-t.hl + w * 0.28)},{f(-s * t.h * 0.16)}" '
             f'{K.line_attrs(3, "#ffffff", 0.28)}/>'
             f'<path d="M{f((t.hr - t.hl) / 2 + w * 0.1)},{f(-s * t.h * 0.36)} l{f(-w * 0.1)},{f(s * t.h * 0.14)} '
             f'l{f(w * 0.09)},{f(s * t.h * 0.07)} l{f(-w * 0.07)},{f(s * t.h * 0.13)}" '
             f'{K.line_attrs(2.2, "#1a1520", 0.85)}/>')
    return defs, f'<g transform="rotate({f(t.angle)})">{body}</g>'


# ---- the six replacement teeth ----------------------------------------------------------

CHOICES = [
    # name, role words, enamel stops, outline colour
    ("white", "a shiny white tooth"),
    ("gold", "a gold tooth"),
    ("diamond", "a sparkly crystal tooth"),
    ("star", "a white tooth with a golden star"),
    ("silver", "a silver tooth"),
    ("pearl", "a rainbow pearl tooth"),
]


def whole_tooth_path(w: float, h: float) -> str:
    """A whole cartoon tooth centred at (0, 0): a soft crown with two bumps on top and two
    rounded roots below."""
    x0, x1 = -w / 2, w / 2
    y0, y1 = -h / 2, h / 2
    return (f"M0,{f(y0 + h * 0.1)} "
            f"C{f(-w * 0.16)},{f(y0 - h * 0.02)} {f(x0 - w * 0.02)},{f(y0 - h * 0.02)} {f(x0)},{f(y0 + h * 0.28)} "
            f"C{f(x0 + w * 0.01)},{f(y0 + h * 0.58)} {f(x0 + w * 0.12)},{f(y1 - h * 0.15)} {f(x0 + w * 0.2)},{f(y1 - h * 0.03)} "
            f"C{f(x0 + w * 0.26)},{f(y1 + h * 0.04)} {f(x0 + w * 0.37)},{f(y1)} {f(x0 + w * 0.39)},{f(y1 - h * 0.1)} "
            f"C{f(-w * 0.08)},{f(y1 - h * 0.3)} {f(w * 0.08)},{f(y1 - h * 0.3)} {f(x1 - w * 0.39)},{f(y1 - h * 0.1)} "
            f"C{f(x1 - w * 0.37)},{f(y1)} {f(x1 - w * 0.26)},{f(y1 + h * 0.04)} {f(x1 - w * 0.2)},{f(y1 - h * 0.03)} "
            f"C{f(x1 - w * 0.12)},{f(y1 - h * 0.15)} {f(x1 - w * 0.01)},{f(y0 + h * 0.58)} {f(x1)},{f(y0 + h * 0.28)} "
            f"C{f(x1 + w * 0.02)},{f(y0 - h * 0.02)} {f(w * 0.16)},{f(y0 - h * 0.02)} 0,{f(y0 + h * 0.1)} Z")


def finish(kind: str, uid: str) -> str:
    """The gradient of one of the six finishes."""
    if kind == "white":
        return K.radial(f"{uid}_f", [(0, "#ffffff"), (0.6, "#ffffff"), (1, "#e2ebf4")], 0.35, 0.35, 0.85)
    if kind == "gold":
        return K.radial(f"{uid}_f", [(0, "#fff6b8"), (0.45, "#ffd34a"), (1, "#d99413")], 0.35, 0.3, 0.85)
    if kind == "diamond":
        return K.linear(f"{uid}_f", [(0, "#e9fbff"), (0.35, "#9fe3ff"), (0.7, "#c9b8ff"), (1, "#8fd3ff")], 0, 0, 1, 1)
    if kind == "star":
        return K.radial(f"{uid}_f", [(0, "#ffffff"), (0.6, style.TOOTH), (1, style.TOOTH_SHADE)], 0.35, 0.35, 0.85)
    if kind == "silver":
        return K.linear(f"{uid}_f", [(0, "#ffffff"), (0.3, style.METAL), (0.55, "#f4f8fc"), (1, style.METAL_DEEP)],
                        0, 0, 1, 1)
    return K.linear(f"{uid}_f", [(0, "#fff4fb"), (0.3, "#ffd9ee"), (0.55, "#e4f6ff"), (0.8, "#fff3c9"),
                                 (1, "#f2d9ff")], 0, 0, 1, 1)


def decorations(kind: str, w: float, h: float, cx: float, cy: float, scale: float) -> str:
    """What each finish adds on top: facets, a star, glints; around the crown's middle."""
    out = ""
    if kind == "diamond":
        out += (f'<path d="M{f(cx)},{f(cy - h * 0.42)} L{f(cx - w * 0.42)},{f(cy)} L{f(cx)},{f(cy + h * 0.42)} '
                f'L{f(cx + w * 0.42)},{f(cy)} Z" fill="#ffffff" opacity="0.35"/>'
                f'<path d="M{f(cx - w * 0.42)},{f(cy)} L{f(cx + w * 0.42)},{f(cy)} M{f(cx)},{f(cy - h * 0.42)} '
                f'L{f(cx)},{f(cy + h * 0.42)}" {K.line_attrs(1.6 * scale, "#ffffff", 0.7)}/>')
    if kind == "star":
        sr = min(w, h) * 0.36
        out += (f'<path d="{K.rounded_star(cx, cy + 1 * scale, sr, sr * 0.5)}" fill="{style.SUN}" '
                f'stroke="{K.dark(style.SUN, 0.35)}" stroke-width="{f(1.8 * scale)}" stroke-linejoin="round"/>'
                + K.twinkle(cx - sr * 0.25, cy - sr * 0.25, sr * 0.22, "#ffffff", 0.9))
    return out


def choice_art(kind: str, hl: float, hr: float, h: float, uid: str, scale: float = 1.0) -> tuple:
    """One replacement tooth drawn at (0, 0): a rounded crown that fits an upper or a lower
    slot (both ends are soft, the gum hides either), in one of six finishes."""
    hl, hr, h = hl * scale, hr * scale, h * scale
    w = hl + hr
    sw = K.TOOTH_SW * max(1.0, scale * 0.75)
    r = min(hl, hr) * 0.46
    body = (f'<rect x="{f(-hl)}" y="{f(-h / 2)}" width="{f(w)}" height="{f(h)}" rx="{f(r)}" ry="{f(r)}" '
            f'fill="url(#{uid}_f)" stroke="{style.OUTLINE}" stroke-width="{f(sw)}"/>')
    body += decorations(kind, w, h * 0.8, (hr - hl) / 2, 0, scale)
    body += (f'<path d="M{f(-hl + w * 0.25)},{f(h * 0.22)} Q{f(-hl + w * 0.18)},{f(0)} {f(-hl + w * 0.27)},{f(-h * 0.22)}" '
             f'{K.line_attrs(max(2.5, w * 0.09), "#ffffff", 0.9)}/>')
    if kind != "star":
        body += K.twinkle(hr - w * 0.22, -h * 0.22, min(w, h) * 0.17, "#ffffff", 0.95)
    if kind == "diamond":
        body += K.twinkle(-hl + w * 0.3, h * 0.3, min(w, h) * 0.11, "#ffffff", 0.9)
    return finish(kind, uid), body


def mascot_art(kind: str, w: float, h: float, uid: str) -> tuple:
    """The choice as a whole happy tooth, for the panel's buttons."""
    sw = K.TOOTH_SW + 0.5
    body = f'<path d="{whole_tooth_path(w, h)}" fill="url(#{uid}_f)" {style.outline(sw)}/>'
    body += decorations(kind, w * 0.7, h * 0.55, 0, -h * 0.1, 1.4) if kind == "diamond" else ""
    if kind == "star":
        # a golden star sticker on the crown's top corner
        sr = w * 0.2
        body += (f'<path d="{K.rounded_star(w * 0.22, -h * 0.26, sr, sr * 0.5, rot=-80)}" fill="{style.SUN}" '
                 f'stroke="{K.dark(style.SUN, 0.4)}" stroke-width="2.4" stroke-linejoin="round"/>'
                 + K.twinkle(w * 0.17, -h * 0.31, sr * 0.25, "#ffffff", 0.95))
    # a happy face
    ey = -h * 0.08
    for side in (-1, 1):
        body += (f'<ellipse cx="{f(side * w * 0.17)}" cy="{f(ey)}" rx="{f(w * 0.06)}" ry="{f(w * 0.075)}" '
                 f'fill="{style.OUTLINE}"/>'
                 f'<circle cx="{f(side * w * 0.17 + w * 0.02)}" cy="{f(ey - w * 0.03)}" r="{f(w * 0.022)}" fill="#ffffff"/>'
                 f'<ellipse cx="{f(side * w * 0.3)}" cy="{f(ey + h * 0.13)}" rx="{f(w * 0.07)}" ry="{f(w * 0.04)}" '
                 f'fill="{style.PINK}" opacity="0.7"/>')
    body += (f'<path d="M{f(-w * 0.11)},{f(ey + h * 0.12)} Q0,{f(ey + h * 0.24)} {f(w * 0.11)},{f(ey + h * 0.12)}" '
             f'{K.line_attrs(sw * 0.8)}/>')
    body += (f'<path d="M{f(-w * 0.3)},{f(-h * 0.3)} Q{f(-w * 0.36)},{f(-h * 0.12)} {f(-w * 0.32)},{f(h * 0.02)}" '
             f'{K.line_attrs(max(3.0, w * 0.07), "#ffffff", 0.9)}/>')
    if kind != "star":
        body += K.twinkle(w * 0.3, -h * 0.3, w * 0.12, "#ffffff", 0.95)
    return finish(kind, uid), body


EXTRA = {"girl": (29.5, 29.5, 54.0), "boy": (32.5, 32.5, 61.0)}


def extra_picture(who, i):
    kind, words = CHOICES[i]
    hl, hr, h = EXTRA[who]
    w = math.ceil((hl + hr) / 2 + 6) * 2
    hh = math.ceil(h / 2 + 6) * 2
    defs, body = choice_art(kind, hl, hr, h, "x")
    name = f"extrateeth_{i}.png" if who == "girl" else f"extra_teeth_boy{i}.png"
    return Picture(name, w, hh, f"teeth screen: {who}'s replacement tooth {i}, {words}, where a black tooth was",
                   style.svg(w, hh, f'<g transform="translate({w / 2},{hh / 2})">{body}</g>', defs, words))


THUMB_W, THUMB_H = 146, 134     # the grid is about 209 x 136 apart: the boxes do not overlap


def thumb_picture(who, i):
    """A choice button of the tooth panel: a rounded card with the tooth big on it."""
    kind, words = CHOICES[i]
    w, h = THUMB_W, THUMB_H
    base = style.BUBBLEGUM if who == "girl" else style.SKY
    rim = style.PINK if who == "girl" else style.SKY_DEEP
    sw = style.STROKE_SMALL + 1
    defs = (K.radial("card", [(0, "#ffffff"), (0.7, K.light(base, 0.55)), (1, K.light(base, 0.2))], 0.4, 0.3, 0.85))
    body = (f'<rect x="{sw}" y="{sw + 4}" width="{w - 2 * sw}" height="{h - 2 * sw - 4}" rx="26" fill="{style.OUTLINE}" opacity="0.22"/>'
            f'<rect x="{sw}" y="{sw}" width="{w - 2 * sw}" height="{h - 2 * sw - 6}" rx="26" fill="{rim}" {style.outline(sw)}/>'
            f'<rect x="{sw + 7}" y="{sw + 7}" width="{w - 2 * sw - 14}" height="{h - 2 * sw - 20}" rx="20" fill="url(#card)"/>')
    td, tb = mascot_art(kind, 80, 84, "t")
    cy = (h - 6) / 2
    body += (f'<ellipse cx="{w / 2}" cy="{f(cy + 42)}" rx="36" ry="6" fill="{style.OUTLINE}" opacity="0.15"/>'
             f'<g transform="translate({w / 2},{f(cy)})">{tb}</g>')
    body += K.twinkle(24, 26, 8, "#ffffff", 0.9) + K.twinkle(w - 26, h - 38, 6, "#ffffff", 0.8)
    name = f"teeth_thumb{i}.png" if who == "girl" else f"thumb{i}.png"
    return Picture(name, w, h, f"teeth screen: tooth panel choice {i} ({who}), {words}",
                   style.svg(w, h, body, defs + td, words))


def pictures():
    for p in (K.GIRL, K.BOY):
        girl = p.who == "girl"
        for t in p.teeth:
            if girl:
                name = f"teeth{t.n}_up.png" if t.row == "up" else f"teeth{t.n}_dwn.png"
            else:
                name = f"teeth{t.n}_up_boy.png" if t.row == "up" else f"teeth{t.n}_dwn_boy.png"
            # the boy's shine comes from his enamel overlays
            w, h, svg = tooth_svg(t, white_tooth(shine=girl), f"tooth {t.n}")
            row = "upper" if t.row == "up" else "lower"
            yield Picture(name, w, h, f"teeth screen: {p.who}'s tooth {t.n} ({row} row, {t.kind})", svg)
        for k, ((x, y), n) in enumerate(K.BLACK_TEETH[p.who], start=1):
            t = p.tooth(n)
            bt = K.Tooth(t.n, t.row, x, y, t.hl + 2, t.hr + 2, t.h + 1, t.angle, t.kind)
            w, h, svg = tooth_svg(bt, black_tooth, f"black tooth {k}")
            name = f"black_teeth{k}.png" if girl else f"boy_black_teeth{k}.png"
            yield Picture(name, w, h, f"teeth screen: {p.who}'s black tooth {k}, over tooth {n}", svg)
        for i in range(6):
            yield extra_picture(p.who, i)
            yield thumb_picture(p.who, i)
    # the boy's enamel overlays: one glossy highlight per tooth, drawn where the tooth is
    # although the overlay's own centre sits a little apart from it
    for i, (x, y) in enumerate(K.BOY_UP_WHITE + K.BOY_DN_WHITE):
        n = i + 1
        t = K.BOY.tooth(n)
        yield white_overlay(t, x, y)


def white_overlay(t, x, y):
    # the gloss in the tooth's frame, then moved to the overlay's own frame
    dx, dy = t.x - x, -(t.y - y)          # tooth centre relative to the overlay centre (picture y)
    w_t = t.hl + t.hr
    s = -1 if t.row == "up" else 1        # towards the gum
    x0 = -t.hl + w_t * 0.26
    y0 = s * t.h * 0.14
    y1 = -s * t.h * 0.24
    gloss = (f'<ellipse cx="{f((t.hr - t.hl) / 2)}" cy="{f(-s * t.h * 0.06)}" rx="{f(w_t * 0.34)}" '
             f'ry="{f(t.h * 0.3)}" fill="url(#glow)"/>'
             f'<path d="M{f(x0)},{f(y0)} Q{f(x0 - w_t * 0.06)},{f((y0 + y1) / 2)} {f(x0 + w_t * 0.03)},{f(y1)}" '
             f'{K.line_attrs(max(3.0, w_t * 0.1), "#ffffff", 1.0)}/>'
             f'<circle cx="{f(x0 + w_t * 0.08)}" cy="{f(y1 - s * t.h * 0.13)}" r="{f(max(1.8, w_t * 0.045))}" fill="#ffffff"/>'
             + K.twinkle(t.hr - w_t * 0.2, -s * t.h * 0.18, max(3.0, w_t * 0.09), "#ffffff", 0.95))
    inner = f'<g transform="translate({f(dx)},{f(dy)}) rotate({f(t.angle)})">{gloss}</g>'
    half_w = abs(dx) + w_t * 0.5 + 4
    half_h = abs(dy) + t.h * 0.45 + 4
    w = 2 * math.ceil(half_w)
    h = 2 * math.ceil(half_h)
    defs = K.radial("glow", [(0, "#ffffff", 0.75), (0.6, "#ffffff", 0.35), (1, "#ffffff", 0)], 0.5, 0.5, 0.5)
    name = f"teeth{t.n}_up_white_boy.png" if t.row == "up" else f"teeth{t.n}_dwn_white_boy.png"
    return Picture(name, w, h, f"teeth screen: enamel gloss over the boy's tooth {t.n}",
                   style.svg(w, h, f'<g transform="translate({w / 2},{h / 2})">{inner}</g>', defs,
                             f"gloss of tooth {t.n}"))
