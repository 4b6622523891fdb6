"""Teeth and tongue screens: the pictures that guide a child who cannot read yet.

- the pointing hand that glides from the task's tool to what still needs it (its
  fingertip is the point it shows, at GUIDE_HAND_TIP of the picture; the hand lies below
  the tip, so it never covers the spot it points at);
- the soft ring of light that makes a tool, or the next arrow, glow (a ring: the thing
  it lights stays in full view through its open middle);
- the task markers along the shelf's front edge: an empty socket, and the same socket
  holding a shining star once the task is done.
"""

from build import Picture

import style
import teeth_kit as K
from teeth_kit import f

# The hand's picture in design points; the tip as a fraction of it from the bottom left
# (the anchor the screens give it).
HAND_W, HAND_H = 84, 112
HAND_TIP = (0.405, 0.964)
GLOW = 160
MARKER = 40


def hand():
    # Drawn in a viewBox twice the design size: 168 x 224, the fingertip at (68, 8).
    w, h = HAND_W, HAND_H
    skin, shade = style.GIRL["skin"], style.GIRL["skin_shade"]
    sw = 7
    defs = (K.linear("hd_skin", [(0, K.light(skin, 0.5)), (1, shade)], 0, 0, 1, 1)
            + K.linear("hd_cuff", [(0, K.light(style.SKY, 0.35)), (1, style.SKY_DEEP)]))
    o = style.outline(sw)
    b = ""
    # a soft shadow under the whole hand
    b += '<rect x="52" y="112" width="104" height="106" rx="40" fill="#3b2a4a" opacity="0.18"/>'
    # the sleeve's cuff
    b += f'<rect x="58" y="188" width="92" height="32" rx="14" fill="url(#hd_cuff)" {o}/>'
    b += f'<path d="M70,198 L138,198" {K.line_attrs(5, "#ffffff", 0.7)}/>'
    # the fist
    b += f'<rect x="44" y="96" width="108" height="102" rx="38" fill="url(#hd_skin)" {o}/>'
    # three curled fingers on its right, one knuckle line each
    for y in (104, 134, 162):
        b += f'<rect x="96" y="{y}" width="58" height="34" rx="17" fill="url(#hd_skin)" {o}/>'
    # the pointing finger, its nail and a shine
    b += f'<rect x="52" y="8" width="34" height="118" rx="17" fill="url(#hd_skin)" {o}/>'
    b += (f'<path d="M58,30 Q69,20 80,30 L80,40 Q69,34 58,40 Z" fill="{K.light(skin, 0.7)}" '
          f'stroke="{shade}" stroke-width="2.5" stroke-linejoin="round"/>')
    b += f'<path d="M62,54 L62,98" {K.line_attrs(5, "#ffffff", 0.6)}/>'
    # the thumb laid across the front of the fist
    b += (f'<path d="M40,136 Q42,118 62,120 L104,132 Q118,138 112,152 Q106,164 92,160 L58,152 '
          f'Q40,150 40,136 Z" fill="url(#hd_skin)" {o}/>')
    # a little twinkle at the tip: "here"
    b += K.twinkle(118, 22, 16, style.LEMON, 1.0, 3)
    body = f'<g transform="scale(0.5)">{b}</g>'
    return Picture("hint_hand.png", w, h, "teeth and tongue screens: the pointing hand of the wordless hint "
                   "(fingertip at the picture's top, 40% from its left)",
                   style.svg(w, h, body, defs, "pointing hand"))


def glow():
    n = GLOW
    c = n / 2
    defs = K.radial("gl_ring", [(0, style.LEMON, 0), (0.5, style.LEMON, 0), (0.68, "#fff6c4", 0.95),
                                (0.8, style.SUN, 0.55), (1, style.SUN, 0)], 0.5, 0.5, 0.5)
    body = f'<circle cx="{f(c)}" cy="{f(c)}" r="{f(c)}" fill="url(#gl_ring)"/>'
    # four small glints on the ring
    for x, y, r in ((c, 12, 9), (n - 14, c, 7), (c, n - 12, 9), (14, c, 7)):
        body += K.twinkle(x, y, r, "#ffffff", 0.95)
    return Picture("hint_glow.png", n, n, "teeth and tongue screens: the ring of light round a tool that "
                   "invites a touch, and round the next arrow once a task is done",
                   style.svg(n, n, body, defs, "glow"))


def marker(done: bool):
    n = MARKER
    c = n / 2
    defs = (K.radial("mk_dish", [(0, K.dark(style.MINT_DEEP, 0.25)), (0.8, K.dark(style.MINT_DEEP, 0.1)),
                                 (1, style.MINT_DEEP)], 0.5, 0.4, 0.6)
            + K.radial("mk_star", [(0, "#fffbe0"), (0.55, style.LEMON), (1, style.SUN)], 0.4, 0.35, 0.8))
    body = (f'<circle cx="{f(c)}" cy="{f(c)}" r="{f(c - 2.5)}" fill="url(#mk_dish)" {style.outline(3)}/>'
            f'<path d="M{f(c - 12)},{f(c + 11)} A15,15 0 0 0 {f(c + 12)},{f(c + 11)}" '
            f'{K.line_attrs(2.5, "#ffffff", 0.55)}/>')
    if done:
        body += f'<path d="{K.rounded_star(c, c + 1, 15.5, 7)}" fill="url(#mk_star)" {style.outline(2.6)}/>'
        body += style.shine(c - 4, c - 4, 3.2, 2.2, 0.8)
    else:
        body += (f'<path d="{K.rounded_star(c, c + 1, 12, 5.5)}" fill="{K.light(style.MINT_DEEP, 0.25)}" '
                 f'opacity="0.7"/>')
    name = "task_marker_done.png" if done else "task_marker.png"
    role = ("a task done: a shining star in its socket" if done
            else "a task not done yet: an empty socket")
    return Picture(name, n, n, f"teeth and tongue screens: shelf marker, {role}",
                   style.svg(n, n, body, defs, "task marker"))


def pictures():
    yield hand()
    yield glow()
    yield marker(False)
    yield marker(True)
