"""The finished screen's patients, drawn as separate parts that the screen assembles.

Every part is drawn in window pixels (x right, Y = 768 - design y, down) as if the whole
patient were one picture; each part's picture then cuts its own box out of that drawing,
centred on the part's design position. So parts line up by construction.

Paired parts (ears, eye whites, eyeballs, eye outlines, brows, blinks) are one picture
drawn twice, once mirrored. The screen puts the plain copy on one side and the mirrored
copy at another position; the mirror image of the plain copy's drawing about the middle
of the two positions is what shows on the other side. Each paired part therefore draws
the side its plain copy stands on, and the other side comes out symmetric about that
part's own middle line. Those middle lines differ by a pixel or two between parts; the
eye whites sit under the outline's 5 px stroke, which hides that.

Shared skin: the face and the blinking lids use one gradient in window pixels that is
symmetric about the face's middle, so lids match the face on both sides (mirrored or not).
"""

from __future__ import annotations

import math
from dataclasses import dataclass, field

from build import Picture
import style
from tongue_kit import (f, smooth_closed, smooth_open, ellipse, path, line, outlined,
                        radial, linear, lighter, darker, mix, group, star_path)

H = 768
SW = 5              # outline width of the patient parts (they are drawn at full size)


@dataclass
class Pair:
    name: str
    plain: tuple     # design position of the plain copy
    mirrored: tuple  # design position of the mirrored copy
    size: tuple

    @property
    def axis(self) -> float:
        return (self.plain[0] + self.mirrored[0]) / 2

    @property
    def plain_is_left(self) -> bool:
        return self.plain[0] < self.mirrored[0]

    def side_x(self, left_x: float) -> float:
        """Window x where the plain copy's drawing of a feature of the left side (at
        left_x) belongs: the feature itself, or its mirror image on the right."""
        return left_x if self.plain_is_left else 2 * self.axis - left_x


@dataclass
class Single:
    name: str
    at: tuple
    size: tuple


@dataclass
class KidLayout:
    look: dict
    girl: bool
    body: Single
    ear: Pair
    face: Single
    hair: Single
    white: Pair
    ball: Pair
    outline: Pair
    nose: Single
    brow: Pair               # name holds "{k}" when the brows animate
    blink: Pair              # name holds "{k}"
    mouth: Single            # name holds "{k}"
    eye_left: tuple          # window pixels of the left eye's centre
    eye_r: tuple             # eye white radii
    face_pts: list = field(default_factory=list)
    axis: float = 512.0


GIRL = KidLayout(
    look=style.GIRL, girl=True,
    body=Single("body_girl.png", (499, 147), (420, 330)),
    ear=Pair("ear_girl.png", (639, 401), (368, 401), (84, 92)),
    face=Single("face_girl.png", (504, 460), (312, 372)),
    hair=Single("hair_girl.png", (485, 336), (530, 700)),
    white=Pair("girl_white_part.png", (449, 441), (568, 441), (84, 96)),
    ball=Pair("girl_eye_ball.png", (568, 441), (449, 441), (58, 58)),
    outline=Pair("girl_out_part.png", (446, 444), (569, 444), (100, 112)),
    nose=Single("nose_girl.png", (505, 392), (46, 48)),
    brow=Pair("girl_eyebrow_happy_{k}.png", (444, 493), (574, 493), (92, 72)),
    blink=Pair("girl_eye_animation_{k}.png", (442, 443), (573, 443), (124, 124)),
    mouth=Single("girl_happy_{k}.png", (507, 330), (136, 92)),
    eye_left=(448, 327), eye_r=(38, 44),
    face_pts=[(504, 138), (598, 146), (644, 206), (654, 300), (640, 392), (604, 452),
              (548, 484), (504, 490), (460, 484), (404, 452), (368, 392), (354, 300),
              (364, 206), (410, 146)],
    axis=508,
)

BOY = KidLayout(
    look=style.BOY, girl=False,
    body=Single("normal_body_boy.png", (508, 185), (460, 400)),
    ear=Pair("ear_boy.png", (678, 425), (357, 425), (88, 96)),
    face=Single("normal_face_boy.png", (517, 486), (344, 400)),
    hair=Single("normal_hair_boy.png", (517, 604), (424, 310)),
    white=Pair("boy_white_part.png", (440, 475), (604, 475), (94, 106)),
    ball=Pair("boy_eye_ball.png", (604, 476), (440, 476), (62, 62)),
    outline=Pair("boy_eye_out_part.png", (441, 483), (601, 483), (108, 132)),
    nose=Single("normal_nose_boy.png", (522, 408), (56, 56)),
    brow=Pair("boy_happy_1_eyebrow.png", (441, 545), (601, 545), (96, 50)),
    blink=Pair("left_boy_eye_animation_{k}.png", (440, 473), (603, 473), (116, 128)),
    mouth=Single("boy_1_happy_{k}.png", (524, 342), (146, 96)),
    eye_left=(441, 292), eye_r=(42, 49),
    face_pts=[(519, 100), (622, 110), (670, 168), (684, 268), (672, 360), (634, 430),
              (574, 470), (519, 478), (464, 470), (404, 430), (366, 360), (354, 268),
              (368, 168), (416, 110)],
    axis=521,
)


# ---- pictures ----------------------------------------------------------------------------

def _picture(part_name, at, size, body, defs, role, title):
    w, h = size
    x, y = at[0], H - at[1]
    svg = style.svg(w, h, group(body, w / 2 - x, h / 2 - y), defs, title)
    return Picture(part_name, w, h, role, svg)


def _skin_defs(k: KidLayout) -> str:
    c = k.look
    cy = (k.eye_left[1] + 40)
    return radial("skin", [(0, lighter(c["skin"], 0.3)), (0.55, c["skin"]),
                           (1, c["skin_shade"])], k.axis, cy, 230)


def body(k: KidLayout):
    c = k.look
    bx = k.body.at[0]
    top = H - k.face.at[1] + (k.face.size[1] / 2) - 30       # under the chin
    defs = (linear("cloth", [(0, lighter(c["shirt"], 0.25)), (1, c["shirt_shade"])],
                   0, top + 40, 0, H) +
            linear("arm", [(0, c["skin"]), (1, c["skin_shade"])], 0, top, 0, H) +
            _skin_defs(k))
    neck_w = 30 if k.girl else 36
    parts = [outlined(f"M{bx - neck_w},{f(top)} L{bx + neck_w},{f(top)} L{bx + neck_w + 4},{f(top + 80)} "
                      f"L{bx - neck_w - 4},{f(top + 80)}Z", c["skin_shade"], SW)]
    sh = top + 52                              # shoulder line
    half = 118 if k.girl else 132
    # arms hanging at the sides, in front of nothing, behind the sleeves
    for sgn in (-1, 1):
        ax = bx + sgn * (half + 14)
        parts.append(outlined(f"M{f(ax - 24)},{f(sh + 30)} L{f(ax + 24)},{f(sh + 30)} "
                              f"L{f(ax + sgn * 14 + 22)},{f(H + 20)} L{f(ax + sgn * 14 - 22)},{f(H + 20)}Z",
                              "url(#arm)", SW))
    if k.girl:
        # pink dress: fitted top, round collar, flared skirt going off the bottom
        torso = (f"M{bx - 70},{f(sh - 8)} Q{bx},{f(sh + 18)} {bx + 70},{f(sh - 8)} "
                 f"L{bx + half},{f(sh + 14)} L{bx + 102},{f(sh + 118)} L{bx + 150},{f(H + 30)} "
                 f"L{bx - 150},{f(H + 30)} L{bx - 102},{f(sh + 118)} L{bx - half},{f(sh + 14)}Z")
        parts.append(outlined(torso, "url(#cloth)", SW))
        parts.append(line(f"M{bx - 100},{f(sh + 118)} Q{bx},{f(sh + 138)} {bx + 100},{f(sh + 118)}",
                          c["shirt_shade"], 6))
        parts.append(outlined(f"M{bx - 46},{f(sh - 2)} Q{bx},{f(sh + 34)} {bx + 46},{f(sh - 2)} "
                              f"Q{bx},{f(sh + 12)} {bx - 46},{f(sh - 2)}Z", "#ffffff", 4))
        hx, hy = bx, sh + 70
        parts.append(outlined(f"M{hx},{f(hy + 16)} C{hx - 26},{f(hy - 2)} {hx - 14},{f(hy - 22)} {hx},{f(hy - 8)} "
                              f"C{hx + 14},{f(hy - 22)} {hx + 26},{f(hy - 2)} {hx},{f(hy + 16)}Z",
                              "#ffffff", 4))
        sleeve_r = 40
    else:
        # blue t-shirt with the white tooth badge
        torso = (f"M{bx - 60},{f(sh - 10)} Q{bx},{f(sh + 14)} {bx + 60},{f(sh - 10)} "
                 f"L{bx + half},{f(sh + 10)} L{bx + 118},{f(H + 30)} L{bx - 118},{f(H + 30)} "
                 f"L{bx - half},{f(sh + 10)}Z")
        parts.append(outlined(torso, "url(#cloth)", SW))
        parts.append(line(f"M{bx - 56},{f(sh - 6)} Q{bx},{f(sh + 26)} {bx + 56},{f(sh - 6)}",
                          c["shirt_shade"], 9))
        tx, ty = bx, sh + 92
        parts.append(outlined(f"M{tx - 26},{f(ty - 24)} Q{tx},{f(ty - 36)} {tx + 26},{f(ty - 24)} "
                              f"Q{tx + 32},{f(ty)} {tx + 18},{f(ty + 30)} Q{tx + 10},{f(ty + 36)} {tx + 6},{f(ty + 12)} "
                              f"Q{tx},{f(ty + 4)} {tx - 6},{f(ty + 12)} Q{tx - 10},{f(ty + 36)} {tx - 18},{f(ty + 30)} "
                              f"Q{tx - 32},{f(ty)} {tx - 26},{f(ty - 24)}Z", "#ffffff", 4))
        sleeve_r = 42
    for sgn in (-1, 1):
        sx = bx + sgn * (half - 6)
        parts.append(outlined(smooth_closed([(sx - sgn * 40, sh - 2), (sx + sgn * 16, sh - 14),
                                             (sx + sgn * sleeve_r, sh + 30),
                                             (sx + sgn * 20, sh + 64), (sx - sgn * 26, sh + 52)]),
                              "url(#cloth)", SW))
        parts.append(ellipse(sx, sh + 8, 16, 7, "#ffffff", 'opacity="0.35"'))
    role = ("finished screen: the girl's body (pink dress)" if k.girl
            else "finished screen: the boy's body (blue t-shirt)")
    return _picture(k.body.name, k.body.at, k.body.size, "".join(parts), defs, role,
                    k.body.name)


def ear(k: KidLayout):
    c = k.look
    p = k.ear
    # the ear of the plain copy's side, half tucked under the face's edge
    cx = p.plain[0] + (12 if not p.plain_is_left else -12)
    cy = H - p.plain[1] - 4
    sgn = 1 if not p.plain_is_left else -1
    defs = radial("ear", [(0, lighter(c["skin"], 0.2)), (1, c["skin_shade"])], 0.4, 0.4, 0.7,
                  user=False)
    body = (ellipse(cx, cy, 24, 34, "url(#ear)", style.outline(SW)) +
            line(f"M{f(cx - sgn * 4)},{f(cy - 18)} q{f(sgn * 16)},{f(14)} {f(sgn * 2)},{f(34)}",
                 c["skin_shade"], 7))
    return _picture(p.name, p.plain, p.size, body, defs,
                    f"finished screen: the {'girl' if k.girl else 'boy'}'s ear (drawn twice, once mirrored)",
                    p.name)


def face(k: KidLayout):
    c = k.look
    defs = _skin_defs(k)
    parts = [outlined(smooth_closed(k.face_pts), "url(#skin)", SW)]
    ex, ey = k.eye_left
    rx, ry = k.eye_r
    cheek_y = ey + ry + 34
    for x in (ex - 16, 2 * k.axis - ex + 16):
        parts.append(ellipse(x, cheek_y, 30, 18, c["cheek"], 'opacity="0.6"'))
    if not k.girl:
        for x0 in (ex - 12, 2 * k.axis - ex + 12):
            for dx, dy, r in ((-16, -8, 3.6), (0, -14, 3.2), (14, -6, 3.6), (-4, 2, 3)):
                parts.append(ellipse(x0 + dx, cheek_y + dy - 2, r, r,
                                     darker(c["skin_shade"], 0.25), 'opacity="0.75"'))
    role = f"finished screen: the {'girl' if k.girl else 'boy'}'s face (skin, cheeks)"
    return _picture(k.face.name, k.face.at, k.face.size, "".join(parts), defs, role, k.face.name)


def white(k: KidLayout):
    p = k.white
    ex = p.side_x(k.eye_left[0])
    ey = k.eye_left[1]
    rx, ry = k.eye_r
    defs = linear("white", [(0, "#e6e9f2"), (0.35, "#ffffff"), (1, "#ffffff")],
                  0, ey - ry, 0, ey + ry)
    body = ellipse(ex, ey, rx + 1, ry + 1, "url(#white)")
    return _picture(p.name, p.plain, p.size, body, defs,
                    f"finished screen: the {'girl' if k.girl else 'boy'}'s eye white (drawn twice)",
                    p.name)


def ball(k: KidLayout):
    c = k.look
    p = k.ball
    ex = p.side_x(k.eye_left[0])
    ey = k.eye_left[1] + 2
    r = p.size[0] / 2 - 6
    defs = radial("iris", [(0, lighter(c["eye"], 0.45)), (0.7, c["eye"]),
                           (1, darker(c["eye"], 0.3))], 0.5, 0.6, 0.6, user=False)
    body = (ellipse(ex, ey, r, r, "url(#iris)", style.outline(3)) +
            ellipse(ex, ey + 1, r * 0.5, r * 0.5, style.OUTLINE) +
            ellipse(ex - r * 0.34, ey - r * 0.36, r * 0.28, r * 0.28, "#ffffff") +
            ellipse(ex + r * 0.34, ey + r * 0.3, r * 0.12, r * 0.12, "#ffffff", 'opacity="0.85"'))
    return _picture(p.name, p.plain, p.size, body, defs,
                    f"finished screen: the {'girl' if k.girl else 'boy'}'s eyeball (drawn twice)",
                    p.name)


def eye_outline(k: KidLayout):
    p = k.outline
    ex = p.side_x(k.eye_left[0])
    ey = k.eye_left[1]
    rx, ry = k.eye_r
    sgn = -1 if p.plain_is_left else 1            # outer side of the drawn eye
    body = ellipse(ex, ey, rx, ry, "none", style.outline(SW))
    # a heavier upper lid line, thickest towards the outer corner
    t0, t1 = -90 - sgn * 40, -90 + sgn * 80
    arc = [(ex + rx * math.cos(math.radians(t0 + (t1 - t0) * i / 12)),
            ey + ry * math.sin(math.radians(t0 + (t1 - t0) * i / 12))) for i in range(13)]
    body += line(smooth_open(arc), style.OUTLINE, SW + 3)
    return _picture(p.name, p.plain, p.size, body, "",
                    f"finished screen: the {'girl' if k.girl else 'boy'}'s eye outline (drawn twice)",
                    p.name)


def nose(k: KidLayout):
    c = k.look
    x, y = k.nose.at[0], H - k.nose.at[1]
    w = 15 if k.girl else 19
    body = (path(f"M{x - w},{y + 4} q{w},{w + 6} {2 * w},0 q-4,{-w - 6} {-w},{-w - 8} "
                 f"q{-w + 4},2 {-w},{w + 8}z", c["skin_shade"], 'opacity="0.6"') +
            line(f"M{x - w + 1},{y + 5} q{w - 1},{w} {2 * w - 2},0", darker(c["skin_shade"], 0.35), 5) +
            ellipse(x - 3, y - 6, 4.5, 3, "#ffffff", 'opacity="0.6"'))
    return _picture(k.nose.name, k.nose.at, k.nose.size, body, "",
                    f"finished screen: the {'girl' if k.girl else 'boy'}'s nose", k.nose.name)


BROW_LIFT = {1: (5, 3), 2: (10, 6), 3: (6, 3), 4: (0, 0)}     # frame: (lift, tilt)


def brow(k: KidLayout, frame: int):
    c = k.look
    p = k.brow
    ex = p.side_x(k.eye_left[0])
    sgn = -1 if p.plain_is_left else 1
    rx, ry = k.eye_r
    lift, tilt = BROW_LIFT[frame] if k.girl else (0, 0)
    y = k.eye_left[1] - ry - (18 if k.girl else 20) - lift
    # a friendly arch: the inner end a little higher than the outer one
    d = smooth_open([(ex - sgn * rx * 0.85, y + 4 - tilt), (ex - sgn * 2, y - 7),
                     (ex + sgn * rx * 0.95, y + 8 + tilt * 0.4)])
    body = line(d, c["hair_shade"], 9 if k.girl else 13)
    name = p.name.format(k=frame)
    role = (f"finished screen: the girl's happy eyebrow, frame {frame} of 4 (drawn twice)"
            if k.girl else "finished screen: the boy's happy eyebrow (drawn twice)")
    return _picture(name, p.plain, p.size, body, "", role, name)


BLINK = {1: 0.0, 2: 0.38, 3: 0.72, 4: 1.0}


def blink(k: KidLayout, frame: int):
    """Lids closing over the eye: 1 open (only the girl's lashes), 2 and 3 lids coming
    down, 4 closed (a curved lash line on skin)."""
    c = k.look
    p = k.blink
    ex = p.side_x(k.eye_left[0])
    ey = k.eye_left[1]
    rx, ry = k.eye_r
    sgn = -1 if p.plain_is_left else 1
    shut = BLINK[frame]
    parts = []
    cover_rx, cover_ry = rx + SW / 2 + 2.5, ry + SW / 2 + 2.5
    clip = f'<clipPath id="lid"><ellipse cx="{f(ex)}" cy="{f(ey)}" rx="{f(cover_rx)}" ry="{f(cover_ry)}"/></clipPath>'
    if shut == 0:
        edge_y, lash_base = None, None
    elif shut < 1:
        edge_y = ey - ry + shut * 2 * ry                    # lid edge height at the middle
        bulge = 12 * (1 - abs(shut - 0.5))
        lid = (f"M{f(ex - cover_rx - 4)},{f(ey - cover_ry - 4)} L{f(ex + cover_rx + 4)},{f(ey - cover_ry - 4)} "
               f"L{f(ex + cover_rx + 4)},{f(edge_y)} Q{f(ex)},{f(edge_y + bulge)} {f(ex - cover_rx - 4)},{f(edge_y)}Z")
        clip += f'<clipPath id="lidtop"><path d="{lid}"/></clipPath>'
        parts.append(f'<g clip-path="url(#lid)">{path(lid, "url(#skin)")}</g>')
        parts.append(f'<g clip-path="url(#lidtop)">'
                     f'{ellipse(ex, ey, rx, ry, "none", style.outline(SW))}</g>')
        clip += (f'<clipPath id="eyeonly"><ellipse cx="{f(ex)}" cy="{f(ey)}" rx="{f(rx + SW / 2 - 0.5)}" '
                 f'ry="{f(ry + SW / 2 - 0.5)}"/></clipPath>')
        parts.append(f'<g clip-path="url(#eyeonly)">' +
                     line(f"M{f(ex - cover_rx)},{f(edge_y)} Q{f(ex)},{f(edge_y + bulge)} {f(ex + cover_rx)},{f(edge_y)}",
                          style.OUTLINE, SW + 1) + "</g>")
    else:
        parts.append(ellipse(ex, ey, cover_rx + 1, cover_ry + 1, "url(#skin)"))
        edge_y = ey + ry * 0.15
        parts.append(line(f"M{f(ex - rx * 0.95)},{f(edge_y - 4)} Q{f(ex)},{f(edge_y + ry * 0.42)} "
                          f"{f(ex + rx * 0.95)},{f(edge_y - 4)}", style.OUTLINE, SW + 1))
    if k.girl:
        # three lashes at the outer corner, riding on the lid's edge
        if shut == 0:
            base = [(ex + sgn * rx * 0.98, ey - ry * 0.25), (ex + sgn * rx * 0.86, ey - ry * 0.55),
                    (ex + sgn * rx * 0.6, ey - ry * 0.82)]
            dirs = [(sgn * 16, -4), (sgn * 15, -12), (sgn * 10, -17)]
        elif shut < 1:
            yy = edge_y
            base = [(ex + sgn * rx * 0.95, yy - 2), (ex + sgn * rx * 0.75, yy + 2),
                    (ex + sgn * rx * 0.52, yy + 5)]
            dirs = [(sgn * 16, -2), (sgn * 14, 6), (sgn * 9, 11)]
        else:
            yy = edge_y
            base = [(ex + sgn * rx * 0.9, yy - 2), (ex + sgn * rx * 0.66, yy + ry * 0.14),
                    (ex + sgn * rx * 0.38, yy + ry * 0.24)]
            dirs = [(sgn * 15, 6), (sgn * 11, 13), (sgn * 6, 15)]
        for (bx, by), (dx, dy) in zip(base, dirs):
            parts.append(line(f"M{f(bx)},{f(by)} q{f(dx * 0.4)},{f(dy * 0.1)} {f(dx)},{f(dy)}",
                              style.OUTLINE, 5))
    name = p.name.format(k=frame)
    what = {1: "open", 2: "lids coming down", 3: "nearly shut", 4: "closed"}[frame]
    return _picture(name, p.plain, p.size, "".join(parts), clip + _skin_defs(k),
                    f"finished screen: the {'girl' if k.girl else 'boy'}'s blink, frame {frame} of 4 "
                    f"({what}; drawn twice)", name)


# (half width, opening depth, corner lift, tongue) per mouth frame: 1 smile, 2 laugh,
# 3 talking, 4 the big smile the face keeps between laughs
MOUTH = {"girl": {1: (40, 30, 6, True), 2: (46, 46, 8, True), 3: (34, 36, 2, True),
                  4: (44, 24, 9, False)},
         "boy": {1: (44, 32, 6, True), 2: (50, 48, 8, True), 3: (38, 38, 2, True),
                 4: (48, 26, 9, False)}}


def mouth(k: KidLayout, frame: int):
    c = k.look
    x, y = k.mouth.at[0], H - k.mouth.at[1] - 12
    hw, depth, lift, tongue = MOUTH["girl" if k.girl else "boy"][frame]
    top_sag = 4
    d = (f"M{f(x - hw)},{f(y - lift)} Q{f(x)},{f(y + top_sag)} {f(x + hw)},{f(y - lift)} "
         f"Q{f(x + hw * 0.85)},{f(y + depth)} {f(x)},{f(y + depth)} "
         f"Q{f(x - hw * 0.85)},{f(y + depth)} {f(x - hw)},{f(y - lift)}Z")
    defs = (f'<clipPath id="m"><path d="{d}"/></clipPath>' +
            radial("inside", [(0, "#4a1026"), (1, style.MOUTH_DARK)], 0.5, 0.3, 0.7, user=False))
    inside = [f'<rect x="{f(x - hw)}" y="{f(y - 20)}" width="{f(2 * hw)}" height="{f(20 + top_sag + 9)}" '
              f'fill="{style.TOOTH}"/>',
              line(f"M{f(x - hw)},{f(y + top_sag + 9)} Q{f(x)},{f(y + top_sag + 13)} {f(x + hw)},{f(y + top_sag + 9)}",
                   style.TOOTH_SHADE, 2)]
    if tongue:
        inside.append(ellipse(x + 4, y + depth + 4, hw * 0.55, depth * 0.42, style.TONGUE,
                              style.outline(3)))
    parts = [path(d, "url(#inside)"), f'<g clip-path="url(#m)">{"".join(inside)}</g>',
             path(d, "none", style.outline(SW))]
    # little dimples at the corners
    for sgn in (-1, 1):
        parts.append(line(f"M{f(x + sgn * (hw + 3))},{f(y - lift - 6)} q{f(sgn * 6)},{f(4)} {f(sgn * 2)},{f(11)}",
                          style.OUTLINE, 3.5))
    name = k.mouth.name.format(k=frame)
    what = {1: "smiling", 2: "laughing", 3: "talking", 4: "big smile"}[frame]
    return _picture(name, k.mouth.at, k.mouth.size, "".join(parts), defs,
                    f"finished screen: the {'girl' if k.girl else 'boy'}'s happy mouth, frame {frame} of 4 ({what})",
                    name)


def hair(k: KidLayout):
    c = k.look
    defs = radial("hair", [(0, lighter(c["hair"], 0.28)), (1, c["hair_shade"])],
                  0.45, 0.25, 0.8, user=False)
    shade = c["hair_shade"]
    a = k.axis
    if k.girl:
        fringe = [(650, 252), (636, 214), (606, 196), (574, 222), (540, 198), (506, 226),
                  (470, 200), (438, 226), (404, 204), (378, 224), (362, 256)]
        cap = smooth_closed([(356, 258), (346, 196), (372, 140), (430, 104), (504, 94),
                             (580, 102), (640, 136), (666, 196), (658, 258)] + fringe[1:-1])
        body = outlined(cap, "url(#hair)", SW)
        body += line(smooth_open([(440, 118), (470, 150), (480, 190)]), shade, 5)
        body += line(smooth_open([(560, 112), (580, 150), (586, 186)]), shade, 5)

        def pigtail(mirror: bool):
            t = smooth_closed([(626, 160), (664, 136), (712, 150), (740, 206), (744, 290),
                               (728, 368), (700, 428), (668, 462), (680, 404), (688, 330),
                               (676, 254), (652, 206)])
            g = outlined(t, "url(#hair)", SW)
            g += line(smooth_open([(660, 170), (704, 220), (716, 300), (700, 380)]), shade, 5)
            g += line(smooth_open([(690, 160), (728, 220), (732, 290)]), shade, 4)
            bx, by = 636, 168

            def wing(s_):
                return smooth_closed([(bx, by), (bx + s_ * 20, by - 28), (bx + s_ * 44, by - 22),
                                      (bx + s_ * 46, by + 16), (bx + s_ * 22, by + 24)])
            g += outlined(wing(-1), c["bow"], 4.5) + outlined(wing(1), c["bow"], 4.5)
            g += ellipse(bx, by, 12, 12, lighter(c["bow"], 0.12), style.outline(4.5))
            g += ellipse(bx + 28, by - 12, 7, 3.5, "#ffffff", 'opacity="0.55"')
            g += ellipse(bx - 28, by - 12, 7, 3.5, "#ffffff", 'opacity="0.55"')
            # the face's middle is x = a: the left pigtail is the mirror image about it
            return group(g, extra=f'transform="translate({f(2 * a)},0) scale(-1,1)"') if mirror else g

        body = body + pigtail(False) + pigtail(True)
        role = "finished screen: the girl's hair (fringe and two high pigtails with pink bows)"
    else:
        outer = [(364, 262), (352, 200), (318, 182), (350, 150), (326, 108), (374, 106),
                 (366, 60), (414, 82), (428, 34), (468, 68), (498, 22), (526, 64), (560, 24),
                 (584, 68), (624, 36), (630, 86), (680, 62), (668, 110), (714, 116), (688, 150),
                 (720, 180), (684, 200), (674, 262)]
        fringe = [(660, 222), (640, 190), (618, 200), (598, 170), (570, 196), (546, 166),
                  (518, 194), (492, 166), (464, 196), (440, 170), (418, 200), (396, 190),
                  (378, 222)]
        d = "M" + " L".join(f"{f(x)},{f(y)}" for x, y in outer + fringe) + "Z"
        body = outlined(d, "url(#hair)", SW)
        body += "".join(line(f"M{x},{y} l{dx},{dy}", shade, 4.5) for x, y, dx, dy in
                        ((470, 100, -10, 40), (560, 96, 8, 42), (410, 130, -14, 38),
                         (630, 126, 12, 40)))
        body += ellipse(470, 92, 30, 10, "#ffffff", 'opacity="0.18" transform="rotate(-15 470 92)"')
        role = "finished screen: the boy's short spiky hair"
    return _picture(k.hair.name, k.hair.at, k.hair.size, body, defs, role, k.hair.name)


def pictures(k: KidLayout):
    yield body(k)
    yield ear(k)
    yield face(k)
    yield hair(k)
    yield white(k)
    yield ball(k)
    yield eye_outline(k)
    yield nose(k)
    if k.girl:
        for fr in (1, 2, 3, 4):
            yield brow(k, fr)
    else:
        yield brow(k, 1)
    for fr in (1, 2, 3, 4):
        yield blink(k, fr)
    for fr in (1, 2, 3, 4):
        yield mouth(k, fr)
