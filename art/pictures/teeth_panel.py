"""Teeth screen: the tooth selection panel that opens when the pliers pull a black tooth.

The dimmed backdrop with its frame, a fully transparent twin of the backdrop (its size is
what keeps touches away from the screen while the panel is armed or closing), the card
under the six choices with a side view of the teeth, and the round close button.
The choices themselves sit in a 2 x 3 grid on the card (their places are fixed by the
screen: x 412 / 621 / 631, y 577 / 430 / 294); the card and the frame leave room for them.
"""

import math

from build import Picture

import style
import teeth_kit as K
from teeth_kit import f

W, H = K.W, K.H
CARD = (519, 445)            # design centre of the card
CARD_W, CARD_H = 500, 520


def backdrop():
    """Dim the screen and frame the panel in a friendly candy-striped border."""
    cx, cy = CARD[0], H - CARD[1]
    fw, fh = CARD_W + 60, CARD_H + 56
    x0, y0 = cx - fw / 2, cy - fh / 2
    defs = (f'<pattern id="stripes" width="28" height="28" patternUnits="userSpaceOnUse" '
            f'patternTransform="rotate(45)"><rect width="28" height="28" fill="{style.BUBBLEGUM}"/>'
            f'<rect width="14" height="28" fill="#ffffff"/></pattern>'
            + K.radial("glow", [(0, "#fff6c8", 0.55), (0.6, "#fff6c8", 0.18), (1, "#fff6c8", 0)], 0.5, 0.5, 0.5))
    body = (f'<rect width="{W}" height="{H}" fill="#2a1f3a" opacity="0.6"/>'
            f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(fw * 0.78)}" ry="{f(fh * 0.66)}" fill="url(#glow)"/>')
    # rays of light behind the frame
    for k in range(12):
        a = math.radians(k * 30 + 15)
        r0, r1 = 280, 520
        p = [(cx + r0 * math.cos(a - 0.08), cy + r0 * math.sin(a - 0.08)),
             (cx + r1 * math.cos(a - 0.14), cy + r1 * math.sin(a - 0.14)),
             (cx + r1 * math.cos(a + 0.14), cy + r1 * math.sin(a + 0.14)),
             (cx + r0 * math.cos(a + 0.08), cy + r0 * math.sin(a + 0.08))]
        body += f'<polygon points="{K.pts(p)}" fill="#fff2b0" opacity="0.09"/>'
    body += (f'<rect x="{f(x0)}" y="{f(y0)}" width="{f(fw)}" height="{f(fh)}" rx="52" fill="url(#stripes)" '
             f'{style.outline(style.STROKE)}/>'
             f'<rect x="{f(x0 + 20)}" y="{f(y0 + 20)}" width="{f(fw - 40)}" height="{f(fh - 40)}" rx="36" '
             f'fill="#fff7fb" {style.outline(style.STROKE * 0.8)}/>')
    for x, y, r in ((x0 + 6, y0 + 30, 18), (x0 + fw - 10, y0 + fh - 40, 16), (x0 + 30, y0 + fh - 6, 13),
                    (x0 + fw - 40, y0 + 4, 12)):
        body += f'<path d="{K.rounded_star(x, y, r, r * 0.5)}" fill="{style.LEMON}" {style.outline(3.5)}/>'
    for x, y in ((x0 - 40, y0 + 120), (x0 + fw + 36, y0 + 200), (x0 + 90, y0 - 34), (x0 + fw - 120, y0 + fh + 30)):
        body += K.twinkle(x, y, 14, "#ffffff", 0.85)
    return Picture("teeth_bg.png", W, H, "teeth screen: tooth panel backdrop, the screen dimmed with a friendly frame",
                   style.svg(W, H, body, defs, "tooth panel backdrop"))


def transparent():
    return Picture("teeth_bgTrasparent.png", W, H,
                   "teeth screen: fully transparent full-window picture; the closed panel's backdrop, whose size "
                   "keeps touches from the screen", style.svg(W, H, "", "", "transparent"))


def side_view():
    """The card under the choices: a side view of a jaw with happy teeth and a title."""
    w, h = CARD_W, CARD_H
    defs = (K.linear("card", [(0, "#ffffff"), (1, "#ffeaf5")])
            + K.soft("gumside", style.GUM, 0.35, 0.4, 0.3)
            + K.radial("en", [(0, "#ffffff"), (1, style.TOOTH_SHADE)], 0.35, 0.3, 0.9))
    sw = style.STROKE
    body = (f'<rect x="{sw}" y="{sw + 6}" width="{w - 2 * sw}" height="{h - 2 * sw - 6}" rx="40" fill="{style.OUTLINE}" opacity="0.2"/>'
            f'<rect x="{sw}" y="{sw}" width="{w - 2 * sw}" height="{h - 2 * sw - 6}" rx="40" fill="url(#card)" '
            f'{style.outline(sw)}/>')
    # the jaw seen from the side, faint so the choices stand out over it: molars at the
    # back (left), premolars, the canine and the incisors leaning forward at the front
    g = ""
    kinds = ["molar", "molar", "premolar", "premolar", "canine", "lateral", "central"]
    widths = [62, 58, 46, 44, 40, 34, 34]
    heights = [46, 48, 50, 52, 60, 58, 62]
    lean = [0, 0, 2, 4, 8, 14, 20]
    for row, gum_y, sign in (("up", 196, 1), ("dn", 344, -1)):
        x = 76
        centres = []
        for k, (kind, tw, th, ln) in enumerate(zip(kinds, widths, heights, lean)):
            cx_t = x + tw / 2
            cy_t = gum_y + sign * (th / 2 - 4) + sign * (k * 2.0)
            el = K.crown_path(tw / 2 - 1.5, tw / 2 - 1.5, th, kind, row, 8)
            g += (f'<g transform="translate({f(cx_t)},{f(cy_t)}) rotate({f(ln * sign)})">'
                  + K.styled(el, f'fill="url(#en)" stroke="{style.OUTLINE}" stroke-width="{f(sw * 0.7)}" '
                                 f'stroke-linejoin="round"') + '</g>')
            centres.append((cx_t, cy_t))
            x += tw + 2
        # the gum over the roots, hugging the crowns' gum ends
        x_end = x + 14
        top = gum_y - sign * 46
        d = (f"M52,{f(top)} Q{f((52 + x_end) / 2)},{f(top - sign * 18)} {f(x_end)},{f(top + sign * 16)} "
             f"Q{f(x_end + 22)},{f(gum_y + sign * 14)} {f(x_end - 10)},{f(gum_y + sign * (14 + 14))} ")
        for cx_t, cy_t in reversed(centres):
            d += f"Q{f(cx_t + 12)},{f(gum_y + sign * 2)} {f(cx_t - 16)},{f(gum_y + sign * 10)} "
        d += f"Q52,{f(gum_y + sign * 10)} 52,{f(top)} Z"
        g += f'<path d="{d}" fill="url(#gumside)" {style.outline(sw * 0.8)}/>'
    body += f'<g opacity="0.5">{g}</g>'
    # the title across the top of the card
    body += (f'<rect x="70" y="-2" width="{w - 140}" height="58" rx="29" fill="{style.PINK}" {style.outline(sw * 0.8)}/>'
             + style.lettering("Pick a new tooth!", w / 2, 40, 32, "#ffffff", style.OUTLINE, 5))
    for x, y, r in ((40, 80, 12), (w - 40, h - 60, 10), (w - 70, 100, 8)):
        body += K.twinkle(x, y, r, style.SUN, 0.9)
    return Picture("teeth_sideview.png", w, h, "teeth screen: the tooth panel's card, a side view of the teeth under "
                   "the six choices", style.svg(w, h, body, defs, "tooth panel card"))


def close_button():
    # 72 wide at (730, 620): its box ends where the top-right choice's box begins
    s = 72
    c = s / 2
    r = s / 2 - 4
    defs = K.soft("cl", style.CORAL, 0.5, 0.38, 0.28)
    sw = style.STROKE_SMALL + 1
    body = (f'<circle cx="{c}" cy="{c + 3}" r="{r}" fill="{style.OUTLINE}" opacity="0.25"/>'
            f'<circle cx="{c}" cy="{c}" r="{r}" fill="{K.dark(style.CORAL, 0.3)}" {style.outline(sw)}/>'
            f'<circle cx="{c}" cy="{c - 2}" r="{f(r * 0.84)}" fill="url(#cl)"/>'
            f'<path d="M{c - 17},{c - 15} A23,23 0 0 1 {c + 6},{c - 25}" {K.line_attrs(4, "#ffffff", 0.7)}/>')
    k = 11
    cross = f"M{c - k},{c - k - 1} L{c + k},{c + k - 1} M{c + k},{c - k - 1} L{c - k},{c + k - 1}"
    body += f'<path d="{cross}" {K.line_attrs(13)}/><path d="{cross}" {K.line_attrs(7, "#ffffff")}/>'
    return Picture("teeth_close.png", s, s, "teeth screen: the tooth panel's round close button",
                   style.svg(s, s, body, defs, "close"))


def pictures():
    yield backdrop()
    yield transparent()
    yield side_view()
    yield close_button()
