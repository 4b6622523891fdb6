"""The tongue screen's patient pictures: a face close-up, mouth wide open, tongue out.

Both patients share one drawing (head, ears, eyes, nose, open mouth, tongue); only the
hair, the lashes, the freckles and the colours differ, taken from style.GIRL / style.BOY.
Coordinates are pixels of the 1024 x 768 picture (y down). The tongue is drawn big in the
middle so that the tongue screen's cavities (design (449,366) (497,376) (596,360)
(539,341)), stains ((558,402) (439,428) (502,314)) and the freshener puffs ((538,401))
all land on it; TONGUE_TARGETS lists them in picture pixels for checks.
"""

from __future__ import annotations

import style
from tongue_kit import (f, smooth_closed, smooth_open, ellipse, path, line, outlined,
                        radial, linear, lighter, darker, mix, star_path, group)

W, H = 1024, 768

# design points (y up) of everything the tongue must carry, turned into picture pixels
_DESIGN_TARGETS = [(449, 366), (497, 376), (596, 360), (539, 341),
                   (558, 402), (439, 428), (502, 314), (538, 401)]
TONGUE_TARGETS = [(x, H - y) for x, y in _DESIGN_TARGETS]

HEAD = [(512, -150), (790, -95), (912, 110), (922, 330), (872, 545), (760, 705),
        (620, 792), (404, 792), (264, 705), (152, 545), (102, 330), (112, 110), (234, -95)]

# The tool shelf covers the window below y 519 (design 249), so the lower lip and the
# tongue's tip sit just above it: the tongue rests on the lower lip, its tip at y 516.
LIPS_OUTER = [(296, 318), (344, 240), (428, 222), (512, 234), (596, 222), (680, 240),
              (728, 318), (714, 398), (668, 466), (584, 506), (512, 512), (440, 506),
              (356, 466), (310, 398)]
MOUTH_INNER = [(322, 318), (366, 258), (440, 246), (512, 252), (584, 246), (658, 258),
               (702, 318), (690, 390), (648, 446), (574, 480), (512, 486), (450, 480),
               (376, 446), (334, 390)]
TONGUE = [(404, 300), (512, 290), (620, 300), (648, 330), (664, 385), (662, 440),
          (640, 484), (598, 507), (512, 516), (426, 507), (384, 484), (362, 440),
          (360, 385), (376, 330)]

EYES = ((360, 136), (664, 136))
EYE_RX, EYE_RY = 64, 70


def _background(kid):
    # Clinic wall: a soft sky gradient with faint tooth and star shapes.
    defs = linear("wall", [(0, lighter(style.SKY, 0.55)), (1, lighter(style.SKY, 0.15))],
                  0, 0, 0, H)
    icons = []
    for i, (x, y) in enumerate([(40, 330), (985, 330), (60, 470), (968, 470), (30, 610),
                                (995, 610), (85, 700), (940, 700)]):
        if i % 2 == 0:
            d = (f"M{x - 14},{y - 10} q14,-10 28,0 q4,14 -4,28 q-4,-10 -10,-10 "
                 f"q-6,0 -10,10 q-8,-14 -4,-28z")
        else:
            d = star_path(x, y, 16, 8)
        icons.append(path(d, "#ffffff", 'opacity="0.55"'))
    return defs, f'<rect width="{W}" height="{H}" fill="url(#wall)"/>' + "".join(icons)


def _shirt(kid):
    # Shoulders at the bottom corners (mostly hidden by the tool shelf).
    d = smooth_open([(-20, 700), (140, 690), (300, 735), (420, 780)])
    d2 = smooth_open([(1044, 700), (884, 690), (724, 735), (604, 780)])
    defs = linear("shirt", [(0, lighter(kid["shirt"], 0.2)), (1, kid["shirt_shade"])],
                  0, 680, 0, 768)
    body = (outlined(d + " L420,800 L-20,800Z", "url(#shirt)") +
            outlined(d2 + " L604,800 L1044,800Z", "url(#shirt)"))
    neck = outlined("M372,640 L652,640 L672,800 L352,800Z", kid["skin_shade"])
    return defs, neck + body


def _ears(kid):
    out = []
    for cx, sgn in ((108, -1), (916, 1)):
        out.append(ellipse(cx, 262, 52, 76, kid["skin"], style.outline()))
        out.append(line(f"M{cx + sgn * 18},{222} q{sgn * 22},40 {-sgn * 2},{86}",
                        kid["skin_shade"], 9))
    return "".join(out)


def _head(kid):
    defs = radial("skin", [(0, lighter(kid["skin"], 0.35)), (0.65, kid["skin"]),
                           (1, kid["skin_shade"])], 470, 230, 560)
    body = outlined(smooth_closed(HEAD), "url(#skin)")
    cheeks = "".join(ellipse(x, 318, 62, 38, kid["cheek"], 'opacity="0.55"')
                     for x in (232, 792))
    return defs, body + cheeks


def _eyes(kid, lashes: bool):
    out = []
    for i, (cx, cy) in enumerate(EYES):
        sgn = -1 if i == 0 else 1
        out.append(ellipse(cx, cy, EYE_RX, EYE_RY, "#ffffff", style.outline()))
        # eyes look a little down and inwards, at the tongue
        ix, iy = cx - sgn * 8, cy + 12
        out.append(f'<clipPath id="eyeclip{i}"><ellipse cx="{cx}" cy="{cy}" rx="{EYE_RX - 3}" '
                   f'ry="{EYE_RY - 3}"/></clipPath>')
        iris = (ellipse(ix, iy, 38, 40, f"url(#iris)") +
                ellipse(ix, iy, 21, 22, style.OUTLINE) +
                ellipse(ix - 12, iy - 14, 10, 11, "#ffffff") +
                ellipse(ix + 12, iy + 12, 5, 5, "#ffffff", 'opacity="0.8"'))
        out.append(f'<g clip-path="url(#eyeclip{i})">{iris}</g>')
        out.append(ellipse(cx, cy, EYE_RX, EYE_RY, "none", style.outline()))
        if lashes:
            for k, (dx, dy, lx, ly) in enumerate(((0.72, -0.72, 22, -20), (0.93, -0.35, 28, -8),
                                                   (0.45, -0.93, 12, -26))):
                x0, y0 = cx + sgn * EYE_RX * dx, cy + EYE_RY * dy
                out.append(line(f"M{f(x0)},{f(y0)} q{f(sgn * lx * 0.6)},{f(ly * 0.2)} "
                                f"{f(sgn * lx)},{f(ly)}", style.OUTLINE, 7))
    defs = radial("iris", [(0, lighter(kid["eye"], 0.45)), (1, darker(kid["eye"], 0.25))],
                  0.4, 0.35, 0.7, user=False)
    return defs, "".join(out)


def _brows(kid, thick: float, lift: float):
    out = []
    for i, (cx, cy) in enumerate(EYES):
        sgn = -1 if i == 0 else 1
        y = cy - EYE_RY - 22 - lift
        d = smooth_open([(cx - sgn * 40, y + 12), (cx + sgn * 5, y - 6), (cx + sgn * 48, y + 6)])
        out.append(line(d, kid["hair_shade"], thick))
    return "".join(out)


def _nose(kid):
    return (path("M480,202 q32,26 64,0 q-8,-30 -32,-34 q-24,4 -32,34z",
                 kid["skin_shade"], 'opacity="0.55"') +
            line("M482,203 q30,22 60,0", darker(kid["skin_shade"], 0.3), 7) +
            ellipse(504, 184, 9, 6, "#ffffff", 'opacity="0.55"'))


def _mouth(kid):
    lip = kid["lip"]
    defs = (radial("lip", [(0, lighter(lip, 0.25)), (1, darker(lip, 0.12))], 512, 300, 300) +
            radial("mouth", [(0, mix(style.MOUTH_DARK, "#2a0a18", 0.35)),
                             (1, style.MOUTH_DARK)], 512, 300, 240) +
            radial("tongue", [(0, lighter(style.TONGUE, 0.28)), (0.7, style.TONGUE),
                              (1, style.TONGUE_DEEP)], 500, 400, 210, fx=490, fy=360) +
            f'<clipPath id="inner"><path d="{smooth_closed(MOUTH_INNER)}"/></clipPath>')
    inner_d = smooth_closed(MOUTH_INNER)
    parts = [outlined(smooth_closed(LIPS_OUTER), "url(#lip)"),
             path(inner_d, "url(#mouth)")]
    # inside the mouth: the uvula and the upper teeth along the top
    inside = [ellipse(512, 292, 11, 17, style.GUM_DEEP, style.outline(3)),
              path("M300,200 L724,200 L724,262 Q512,282 300,262Z", style.GUM)]
    for k in range(8):
        x0 = 360 + k * 38
        top = 246 + abs(k - 3.5) * 4
        inside.append(f'<rect x="{x0}" y="{f(top - 20)}" width="34" height="{f(58 - abs(k - 3.5) * 4)}" '
                      f'rx="12" fill="{style.TOOTH}" {style.outline(3.5)}/>')
    parts.append(f'<g clip-path="url(#inner)">{"".join(inside)}</g>')
    parts.append(path(inner_d, "none", style.outline(5)))
    # lip shine
    parts.append(ellipse(352, 440, 6, 18, "#ffffff", 'opacity="0.4" transform="rotate(30 352 440)"'))
    parts.append(ellipse(432, 236, 22, 5, "#ffffff", 'opacity="0.45" transform="rotate(-10 432 236)"'))
    # the tongue, out over the lower lip
    t = smooth_closed(TONGUE)
    parts.append(outlined(t, "url(#tongue)"))
    parts.append(line(smooth_open([(512, 318), (508, 380), (512, 440), (512, 490)]),
                      style.TONGUE_DEEP, 7, 'opacity="0.55"'))
    parts.append(ellipse(452, 322, 30, 10, "#ffffff", 'opacity="0.35" transform="rotate(-8 452 322)"'))
    parts.append(ellipse(600, 330, 18, 7, "#ffffff", 'opacity="0.3" transform="rotate(10 600 330)"'))
    parts.append(ellipse(452, 494, 20, 6, "#ffffff", 'opacity="0.3" transform="rotate(18 452 494)"'))
    return defs, "".join(parts)


def _girl_hair(kid):
    hair, shade = kid["hair"], kid["hair_shade"]
    defs = radial("hair", [(0, lighter(hair, 0.25)), (1, shade)], 0.4, 0.3, 0.8, user=False)
    # the top of the head with a soft side-swept fringe ending above the brows
    fringe = [(146, 160), (170, 72), (236, 36), (300, 26), (356, 34), (412, 18), (474, 28),
              (536, 14), (598, 28), (660, 22), (724, 38), (792, 58), (852, 84), (878, 160)]
    top = smooth_closed([(150, 176), (116, 96), (146, -12), (262, -84), (512, -112),
                         (762, -84), (878, -12), (908, 96), (874, 176)] + list(reversed(fringe))[1:-1])
    strands = "".join(line(smooth_open(p_), shade, 6) for p_ in (
        [(300, -20), (330, 10), (350, 30)], [(470, -20), (500, 5), (530, 12)],
        [(640, -20), (660, 5), (700, 30)]))

    def pigtail(mirror: bool) -> str:
        # one high bunch springing from a bow, flaring out and down, curling at the end
        bunch = smooth_closed([(860, 30), (930, -18), (1000, 30), (1030, 140), (1012, 250),
                               (968, 330), (930, 350), (948, 300), (952, 220), (930, 140),
                               (892, 84)])
        body = outlined(bunch, "url(#hair)")
        body += line(smooth_open([(900, 40), (960, 110), (985, 210), (960, 300)]), shade, 6)
        body += line(smooth_open([(930, 30), (1000, 100), (1010, 190)]), shade, 5)
        bx, by = 872, 44

        def wing(s_):
            return smooth_closed([(bx, by), (bx + s_ * 30, by - 40), (bx + s_ * 64, by - 30),
                                  (bx + s_ * 68, by + 24), (bx + s_ * 34, by + 34)])
        body += outlined(wing(-1), kid["bow"]) + outlined(wing(1), kid["bow"])
        body += line(f"M{bx - 34},{by - 14} q14,10 22,12 M{bx + 34},{by - 14} q-14,10 -22,12",
                     darker(kid["bow"], 0.3), 4)
        body += ellipse(bx, by, 17, 17, lighter(kid["bow"], 0.1), style.outline())
        body += ellipse(bx + 40, by - 16, 10, 5, "#ffffff", 'opacity="0.5"')
        body += ellipse(bx - 40, by - 16, 10, 5, "#ffffff", 'opacity="0.5"')
        return group(body, extra='transform="translate(1024,0) scale(-1,1)"') if mirror else body

    return defs, (outlined(top, "url(#hair)") + strands + pigtail(False) + pigtail(True))


def _boy_hair(kid):
    hair, shade = kid["hair"], kid["hair_shade"]
    defs = radial("hair", [(0, lighter(hair, 0.25)), (1, shade)], 0.4, 0.3, 0.8, user=False)
    # a cap of hair hugging the head, its edge a row of spikes over the forehead
    cap = smooth_open([(150, 180), (112, 96), (146, -12), (262, -84), (512, -112),
                       (762, -84), (878, -12), (912, 96), (874, 180)])
    spikes = [(858, 120), (826, 128), (806, 62), (764, 76), (736, 14), (694, 34), (652, 0),
              (610, 26), (562, -4), (512, 22), (462, -4), (414, 26), (372, 0), (330, 34),
              (288, 14), (260, 76), (218, 62), (198, 128), (166, 120)]
    d = cap + " L" + " L".join(f"{x},{y}" for x, y in spikes) + "Z"
    body = outlined(d, "url(#hair)")
    body += "".join(line(f"M{x},{y} l{dx},{dy}", shade, 5) for x, y, dx, dy in
                    ((330, -10, -10, 30), (512, -20, 0, 26), (694, -10, 10, 30),
                     (200, 40, -14, 50), (824, 40, 14, 50)))
    return defs, body


def _freckles(kid):
    out = []
    for sgn in (-1, 1):
        for dx, dy, r in ((0, 0, 6), (26, -14, 5), (30, 14, 5.5), (54, 0, 4.5)):
            out.append(ellipse(512 + sgn * (220 + dx), 268 + dy, r, r,
                               darker(kid["skin_shade"], 0.2), 'opacity="0.7"'))
    return "".join(out)


def tongue_face(kid, girl: bool, title: str) -> str:
    d1, bg = _background(kid)
    d2, shirt = _shirt(kid)
    d3, head = _head(kid)
    d4, eyes = _eyes(kid, lashes=girl)
    d5, mouth = _mouth(kid)
    d6, hair = (_girl_hair if girl else _boy_hair)(kid)
    brows = _brows(kid, 9 if girl else 13, 0 if girl else 4)
    body = (bg + shirt + _ears(kid) + head + (_freckles(kid) if not girl else "") +
            hair + eyes + brows + _nose(kid) + mouth)
    return style.svg(W, H, body, d1 + d2 + d3 + d4 + d5 + d6, title)
