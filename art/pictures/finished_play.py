"""The finished screen's play area: the happy background, the turning ring, the hand held
out for a high five (the tap target) and the three clapping hands that fly in.

Hands 1 and 2 are placed by their right edge's middle (anchor (1, 0.5)) just past the
window's right edge, so their arms come in from the right; hand 3 has anchor (-1, 0.5) at
x -245, so its picture starts 245 - width left of the window edge: it is drawn 230 wide
and its arm comes in from the left edge with 15 px to spare while it rocks.
"""

from __future__ import annotations

import math

from build import Picture
import style
from tongue_kit import (f, smooth_closed, smooth_open, ellipse, path, line, outlined,
                        radial, linear, lighter, darker, mix, group, star_path)

W, H = 1024, 768
RING = 200
GIVEME = 190
HAND_W, HAND_H = 260, 210
HAND3_W = 230

# window pixels (y down) of the ring spots: ring 1 at design (845,125), the three small
# rings after the reward at (869,477) (889,166) (145,230)
RING_SPOTS = [(845, 643, 1.0), (869, 291, 0.5), (889, 602, 0.5), (145, 538, 0.5)]


def hand(size: float, skin: str, shade: str, angle: float = 0.0, mirror: bool = False) -> str:
    """A cartoon open hand, fingers up before turning by `angle` (degrees, clockwise), its
    wrist at (0, 0.55 * size). One silhouette outline: every piece is first drawn as a wide
    dark stroke, then all fills go on top."""
    s = size
    pieces = []
    # palm
    pieces.append(("ellipse", (0, 0, 0.42 * s, 0.4 * s)))
    # fingers, fanned out a little
    for x, length, tilt in ((-0.3, 0.56, -12), (-0.1, 0.66, -4), (0.1, 0.64, 4), (0.29, 0.52, 12)):
        pieces.append(("finger", (x * s, -0.18 * s, 0.085 * s, length * s, tilt)))
    pieces.append(("finger", (0.28 * s, 0.16 * s, 0.11 * s, 0.56 * s, 52)))    # thumb
    pieces.append(("wrist", (0, 0.2 * s, 0.24 * s, 0.45 * s)))

    def shape(kind, a, fill, extra=""):
        if kind == "ellipse":
            x, y, rx, ry = a
            return ellipse(x, y, rx, ry, fill, extra)
        if kind == "finger":
            x, y, r, length, tilt = a
            return (f'<rect x="{f(-r)}" y="{f(-length)}" width="{f(2 * r)}" height="{f(length)}" '
                    f'rx="{f(r)}" fill="{fill}" {extra} transform="translate({f(x)},{f(y)}) rotate({f(tilt)})"/>')
        x, y, hw, hh = a
        return (f'<rect x="{f(x - hw)}" y="{f(y)}" width="{f(2 * hw)}" height="{f(hh)}" '
                f'fill="{fill}" {extra}/>')

    out = [shape(k, a, style.OUTLINE, f'stroke="{style.OUTLINE}" stroke-width="{SW * 2}" '
                                      f'stroke-linejoin="round"') for k, a in pieces]
    out += [shape(k, a, "url(#handskin)") for k, a in pieces]
    out.append(line(f"M{f(-0.2 * s)},{f(0.12 * s)} q{f(0.16 * s)},{f(0.1 * s)} {f(0.3 * s)},{f(-0.04 * s)}",
                    shade, 4))
    out.append(ellipse(-0.14 * s, -0.12 * s, 0.12 * s, 0.07 * s, "#ffffff", 'opacity="0.4"'))
    g = "".join(out)
    if mirror:
        g = f'<g transform="scale(-1,1)">{g}</g>'
    return f'<g transform="rotate({f(angle)})">{g}</g>'


SW = style.STROKE_SMALL


def hand_defs(skin, shade):
    return radial("handskin", [(0, lighter(skin, 0.3)), (0.7, skin), (1, shade)], 0, 0, 70)


def background():
    defs = (linear("wall", [(0, lighter(style.SKY, 0.35)), (0.7, lighter(style.LEMON, 0.75)),
                            (1, lighter(style.LEMON, 0.55))], 0, 0, 0, H) +
            radial("glow", [(0, "#ffffff", 0.85), (0.5, "#ffffff", 0.35), (1, "#ffffff", 0)],
                   508, 320, 420) +
            linear("floor", [(0, lighter(style.MINT, 0.2)), (1, style.MINT_DEEP)], 0, 640, 0, H) +
            radial("pad", [(0, "#ffffff", 0.75), (0.7, "#ffffff", 0.35), (1, "#ffffff", 0)],
                   0.5, 0.5, 0.5, user=False))
    parts = [f'<rect width="{W}" height="{H}" fill="url(#wall)"/>']
    # sunburst behind the patient
    rays = []
    for i in range(18):
        a0 = math.radians(i * 20 - 90)
        a1 = math.radians(i * 20 - 80)
        r = 900
        rays.append(f"M508,330 L{f(508 + r * math.cos(a0))},{f(330 + r * math.sin(a0))} "
                    f"L{f(508 + r * math.cos(a1))},{f(330 + r * math.sin(a1))}Z")
    parts.append(path(" ".join(rays), "#ffffff", 'opacity="0.22"'))
    parts.append(f'<rect width="{W}" height="{H}" fill="url(#glow)"/>')
    # the stage floor
    parts.append(outlined("M-10,660 Q512,610 1034,660 L1034,780 L-10,780Z", "url(#floor)"))
    parts.append(line("M-10,690 Q512,645 1034,690", "#ffffff", 5, 'opacity="0.35"'))
    # soft light pads where the rings turn
    for x, y, k in RING_SPOTS:
        parts.append(ellipse(x, y, 118 * k, 118 * k, "url(#pad)"))
    # bunting across the top
    colours = [style.CORAL, style.SUN, style.MINT, style.SKY_DEEP, style.LILAC, style.PINK]
    string = [(-10, 26), (256, 70), (512, 84), (768, 70), (1034, 26)]
    parts.append(line(smooth_open(string), style.OUTLINE, 4))
    for i in range(15):
        t = (i + 0.5) / 15
        x = -10 + 1044 * t
        y = 26 + 58 * math.sin(math.pi * t)
        slope = 58 * math.pi * math.cos(math.pi * t) / 1044
        rot = math.degrees(math.atan(slope))
        flag = (f'<path d="M-26,0 L26,0 L0,46Z" fill="{colours[i % len(colours)]}" '
                f'{style.outline(4)}/><path d="M-14,6 L-2,6 L-8,18Z" fill="#ffffff" opacity="0.45"/>')
        parts.append(group(flag, x, y, rot))
    # confetti, kept away from the patient's face
    confetti = [(60, 200, 0), (250, 150, 1), (190, 330, 2), (80, 420, 3), (300, 560, 4),
                (960, 210, 5), (770, 150, 0), (850, 380, 1), (980, 470, 2), (720, 540, 3),
                (40, 600, 4), (990, 600, 5), (400, 130, 2), (640, 120, 4), (240, 470, 5),
                (790, 470, 0), (140, 250, 4), (900, 120, 3)]
    for x, y, c in confetti:
        col = colours[c]
        if (x + y) % 3 == 0:
            parts.append(path(star_path(x, y, 13, 6), col, style.outline(3)))
        elif (x + y) % 3 == 1:
            parts.append(f'<rect x="{x - 9}" y="{y - 5}" width="18" height="10" rx="3" fill="{col}" '
                         f'{style.outline(3)} transform="rotate({(x * 7) % 90 - 45} {x} {y})"/>')
        else:
            parts.append(ellipse(x, y, 8, 8, col, style.outline(3)))
    return style.svg(W, H, "".join(parts), defs, "finished screen background")


def ring():
    c = RING / 2
    colours = [style.CORAL, style.SUN, style.LEMON, style.LEAF, style.SKY_DEEP, style.LILAC]
    r_out, r_in = 78, 56
    parts = []
    n = 12
    for i in range(n):
        a0, a1 = math.radians(i * 360 / n), math.radians((i + 1) * 360 / n)
        d = (f"M{f(c + r_out * math.cos(a0))},{f(c + r_out * math.sin(a0))} "
             f"A{r_out},{r_out} 0 0 1 {f(c + r_out * math.cos(a1))},{f(c + r_out * math.sin(a1))} "
             f"L{f(c + r_in * math.cos(a1))},{f(c + r_in * math.sin(a1))} "
             f"A{r_in},{r_in} 0 0 0 {f(c + r_in * math.cos(a0))},{f(c + r_in * math.sin(a0))}Z")
        parts.append(path(d, colours[i % len(colours)]))
        am = (a0 + a1) / 2
        rm = (r_out + r_in) / 2
        parts.append(ellipse(c + rm * math.cos(am), c + rm * math.sin(am), 4, 4, "#ffffff",
                             'opacity="0.8"'))
    parts.append(f'<circle cx="{c}" cy="{c}" r="{r_out}" fill="none" {style.outline(SW)}/>')
    parts.append(f'<circle cx="{c}" cy="{c}" r="{r_in}" fill="none" {style.outline(SW)}/>')
    # a soft shine on the band and little stars riding outside it
    parts.append(path(f"M{c - 60},{c - 42} A72,72 0 0 1 {c - 6},{c - 72}", "none",
                      'stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.5"'))
    for i in range(6):
        a = math.radians(i * 60 + 30)
        parts.append(path(star_path(c + 88 * math.cos(a), c + 88 * math.sin(a), 8, 3.5, 4,
                                    i * 60 + 30), "#ffffff", style.outline(2.5)))
    return style.svg(RING, RING, "".join(parts), "", "turning play-area ring")


def giveme_hand():
    c = GIVEME / 2
    skin = mix(style.GIRL["skin"], style.BOY["skin"], 0.5)
    shade = mix(style.GIRL["skin_shade"], style.BOY["skin_shade"], 0.5)
    defs = (radial("halo", [(0, lighter(style.LEMON, 0.5)), (0.7, style.LEMON),
                            (1, style.SUN)], 0.5, 0.5, 0.5, user=False) + hand_defs(skin, shade))
    parts = [path(star_path(c, c, 88, 68, 14, -90), "url(#halo)", style.outline(SW))]
    # wristband, then the open palm held up, a little tilted, and "tap me" motion marks
    h = hand(104, skin, shade, -8)
    parts.append(group(h, c + 2, c + 4))
    parts.append(group(f'<rect x="-30" y="0" width="60" height="22" rx="8" fill="{style.CORAL}" '
                       f'{style.outline(SW)}/><rect x="-22" y="4" width="44" height="5" rx="2.5" '
                       f'fill="#ffffff" opacity="0.5"/>', c - 5, c + 58, -8))
    for x, y, dx, dy in ((30, 50, -12, -10), (22, 84, -16, 0), (160, 50, 12, -10),
                         (168, 84, 16, 0)):
        parts.append(line(f"M{x},{y} l{dx},{dy}", style.OUTLINE, 5))
    return style.svg(GIVEME, GIVEME, "".join(parts), defs, "hand held out for a high five")


def clapping_hand(w, h, skin, shade, sleeve, from_right: bool, angle: float, arm=130):
    """An arm reaching in from one window edge, its open hand raised at the end (drawn for
    an arm from the right, mirrored for one from the left)."""
    defs = (hand_defs(skin, shade) +
            linear("sleeve", [(0, lighter(sleeve, 0.3)), (1, darker(sleeve, 0.1))], 0, 0, 0, 1,
                   user=False) +
            linear("arm", [(0, lighter(skin, 0.15)), (1, shade)], 0, 0, 0, 1, user=False))
    size = 96
    wy = h / 2 + 36                          # the wrist, a little below the middle
    hx = w - arm
    parts = [outlined(f"M{f(hx)},{f(wy - 20)} L{w + 20},{f(wy - 28)} L{w + 20},{f(wy + 28)} "
                      f"L{f(hx)},{f(wy + 20)}Z", "url(#arm)", SW),
             outlined(f"M{f(w - 64)},{f(wy - 34)} Q{f(w - 74)},{f(wy)} {f(w - 64)},{f(wy + 34)} "
                      f"L{w + 20},{f(wy + 36)} L{w + 20},{f(wy - 36)}Z", "url(#sleeve)", SW),
             line(f"M{f(w - 46)},{f(wy - 30)} L{f(w - 46)},{f(wy + 30)}", "#ffffff", 5,
                  'opacity="0.45"')]
    d = 0.55 * size                          # palm centre to wrist
    a = math.radians(angle)
    parts.append(group(hand(size, skin, shade, angle), hx + d * math.sin(a), wy - d * math.cos(a)))
    body = "".join(parts)
    if not from_right:
        body = f'<g transform="translate({w},0) scale(-1,1)">{body}</g>'
    return style.svg(w, h, body, defs, "clapping hand")


def pictures():
    yield Picture("normal_view_bg.png", W, H,
                  "finished screen: happy background with bunting, sunburst and ring spots",
                  background())
    yield Picture("playarea_round.png", RING, RING,
                  "finished screen: turning rainbow ring of the play area", ring())
    yield Picture("playarea_giveme_hand.png", GIVEME, GIVEME,
                  "finished screen: hand held out for a high five (tap target)", giveme_hand())
    yield Picture("playarea_hand_1.png", HAND_W, HAND_H,
                  "finished screen: clapping hand from the right edge (upper)",
                  clapping_hand(HAND_W, HAND_H, "#e8b27a", "#c98d55", style.GRAPE, True, -38))
    yield Picture("playarea_hand_2.png", HAND_W, HAND_H,
                  "finished screen: clapping hand from the right edge (lower)",
                  clapping_hand(HAND_W, HAND_H, "#9a6338", "#7a4a26", style.ORANGE, True, -52))
    yield Picture("playarea_hand_3.png", HAND3_W, HAND_H,
                  "finished screen: clapping hand from the left edge",
                  clapping_hand(HAND3_W, HAND_H, "#ffd9bd", "#f0b994", style.MINT_DEEP, False, -38, 100))
