"""The tongue screen's tools: the cavity remover (resting, its body and its spinning head
while dragged), the mouth-freshener spray bottle and its three-frame spray cloud.

Geometry the screen relies on (design points, y up; s = 1):
- cavity remover dragged: body "cavity_remover_btn_tongue1.png" centred on the finger and
  rotated -90 (its right end turns up), so its tip, drawn at the picture's right end,
  ends BODY_TIP = 85 above the finger; the head "cavity_remover_btn_tongue2.png" is
  drawn 110 above the finger and spins; the probe sits 120 above, inside the head.
- spray: the bottle is centred on the finger; its nozzle tip is NOZZLE = (+49, +61) from
  the finger, and the cloud is drawn at finger + (75, 110), so in the cloud picture the
  mist starts at the nozzle's place and blows up and to the right.
"""

from build import Picture
import style
from tongue_kit import (f, smooth_closed, smooth_open, ellipse, path, line, outlined,
                        radial, linear, lighter, darker, star_path, group)

SW = style.STROKE_SMALL

BODY_W, BODY_H = 170, 60
BODY_TIP = BODY_W / 2          # tip above the finger once rotated -90
HEAD = 72                      # head picture size; its centre is 110 above the finger

BOTTLE_W, BOTTLE_H = 110, 190
NOZZLE = (104, 34)             # nozzle tip in bottle picture pixels
CLOUD_W, CLOUD_H = 150, 140
CLOUD_AT = (75, 110)           # cloud centre from the finger (design, y up)


def _handle(x0, cy, length, gid):
    """Handle + metal neck of the cavity remover, lying along x from x0, tip at the right."""
    grip_end = x0 + length - 34
    body = [outlined(f"M{f(x0 + 14)},{f(cy - 20)} L{f(grip_end)},{f(cy - 16)} "
                     f"Q{f(grip_end + 10)},{f(cy)} {f(grip_end)},{f(cy + 16)} "
                     f"L{f(x0 + 14)},{f(cy + 20)} Q{f(x0 - 2)},{f(cy)} {f(x0 + 14)},{f(cy - 20)}Z",
                     f"url(#{gid})", SW)]
    # white grip rings and a lemon switch
    for gx in (x0 + 30, x0 + 44, x0 + 58):
        body.append(line(f"M{f(gx)},{f(cy - 17)} L{f(gx)},{f(cy + 17)}", "#ffffff", 5))
    body.append(ellipse(x0 + 92, cy - 3, 12, 8, style.LEMON, style.outline(3)))
    body.append(ellipse(x0 + 88, cy - 6, 4, 2.2, "#ffffff", 'opacity="0.7"'))
    # metal neck narrowing to the tip
    tip = x0 + length
    body.append(outlined(f"M{f(grip_end + 4)},{f(cy - 9)} L{f(tip - 4)},{f(cy - 5)} "
                         f"Q{f(tip)},{f(cy)} {f(tip - 4)},{f(cy + 5)} L{f(grip_end + 4)},{f(cy + 9)}Z",
                         "url(#metal)", 3))
    body.append(ellipse(x0 + 60, cy - 10, 34, 4, "#ffffff", 'opacity="0.5"'))
    return "".join(body)


def _head_disc(cx, cy, r, spin=0.0):
    """The spinning polisher seen face-on: white disc, six swirled sky-blue tufts, pink hub
    (the swirl makes its turning visible)."""
    out = [ellipse(cx, cy, r, r, "url(#disc)", style.outline(SW))]
    tufts = []
    for k in range(6):
        a = spin + k * 60
        tufts.append(group(path(f"M0,{f(-r * 0.2)} Q{f(r * 0.45)},{f(-r * 0.55)} "
                                f"{f(r * 0.2)},{f(-r * 0.86)} Q{f(-r * 0.05)},{f(-r * 0.55)} "
                                f"{f(-r * 0.12)},{f(-r * 0.22)}Z",
                                style.SKY_DEEP if k % 2 else style.SKY, style.outline(2.5)),
                           cx, cy, a))
    out.append("".join(tufts))
    out.append(ellipse(cx, cy, r * 0.26, r * 0.26, style.PINK, style.outline(3)))
    out.append(ellipse(cx - r * 0.08, cy - r * 0.1, r * 0.09, r * 0.07, "#ffffff"))
    return "".join(out)


def _tool_defs():
    return (linear("grip", [(0, lighter(style.MINT, 0.35)), (0.55, style.MINT),
                            (1, style.MINT_DEEP)], 0, 0, 0, 1, user=False) +
            linear("metal", [(0, "#ffffff"), (0.5, style.METAL), (1, style.METAL_DEEP)],
                   0, 0, 0, 1, user=False) +
            radial("disc", [(0, "#ffffff"), (1, "#dfe9f3")], 0.4, 0.35, 0.7, user=False))


REST_SCALE = 1.25             # on the shelf the tool is drawn a size up: easy to take


def cavity_remover_resting():
    w, h = 238, 84
    cy = h / 2
    head = _head_disc(198, cy, 34)
    body = _handle(6, cy, BODY_W - 6, "grip")
    return style.svg(round(w * REST_SCALE), round(h * REST_SCALE),
                     group(head + body, sx=REST_SCALE), _tool_defs(),
                     "tongue cavity remover on the shelf")


def cavity_remover_body():
    # picture centre = finger; the tip is the right end (BODY_TIP from the centre)
    return style.svg(BODY_W, BODY_H, _handle(3, BODY_H / 2, BODY_W - 7, "grip"), _tool_defs(),
                     "tongue cavity remover body while dragged")


def cavity_remover_head():
    return style.svg(HEAD, HEAD, _head_disc(HEAD / 2, HEAD / 2, HEAD / 2 - 3), _tool_defs(),
                     "tongue cavity remover spinning head")


def freshener_bottle():
    w, h = BOTTLE_W, BOTTLE_H
    defs = (linear("bottle", [(0, lighter(style.MINT, 0.4)), (0.5, style.MINT),
                              (1, style.MINT_DEEP)], 0, 0, 1, 0, user=False) +
            linear("cap", [(0, "#ffffff"), (1, "#d9e3ee")], 0, 0, 0, 1, user=False) +
            linear("pump", [(0, lighter(style.PINK, 0.3)), (1, darker(style.PINK, 0.1))],
                   0, 0, 0, 1, user=False))
    parts = [
        # bottle body with rounded shoulders
        outlined("M20,92 Q20,70 40,68 L72,68 Q92,70 92,92 L92,170 Q92,184 78,184 L34,184 "
                 "Q20,184 20,170Z", "url(#bottle)", SW),
        # label with a mint leaf and a sparkle
        f'<rect x="30" y="104" width="52" height="58" rx="14" fill="#ffffff" {style.outline(3)}/>',
        outlined("M44,146 Q42,122 66,114 Q70,140 44,146Z", style.LEAF, 3),
        line("M46,143 Q54,130 62,120", style.GRASS, 2.5),
        path(star_path(70, 146, 7, 3, 4, -90), style.SUN, style.outline(2)),
        # collar, pump head and nozzle pointing right
        outlined("M38,48 L74,48 L74,70 L38,70Z", "url(#cap)", SW),
        outlined("M30,22 Q30,14 40,14 L74,14 Q82,14 82,22 L82,42 Q82,48 76,48 L36,48 "
                 "Q30,48 30,42Z", "url(#pump)", SW),
        outlined(f"M80,27 L{NOZZLE[0] - 2},28 Q{NOZZLE[0] + 1},{NOZZLE[1]} {NOZZLE[0] - 2},40 "
                 f"L80,41Z", "url(#cap)", 3),
        ellipse(44, 22, 8, 3.5, "#ffffff", 'opacity="0.6"'),
        ellipse(34, 110, 5, 26, "#ffffff", 'opacity="0.35"'),
    ]
    return style.svg(w, h, "".join(parts), defs, "mouth freshener spray bottle")


def spray_cloud(frame):
    """Frame 1: a first puff at the nozzle; 2: it billows out; 3: a big minty cloud with
    sparkles drifting away. The nozzle's place in this picture is the same in every frame."""
    w, h = CLOUD_W, CLOUD_H
    # nozzle tip in cloud pixels: cloud centre is CLOUD_AT from the finger, the nozzle is
    # (NOZZLE - bottle centre) from the finger (y flipped to picture space)
    nx = w / 2 - CLOUD_AT[0] + (NOZZLE[0] - BOTTLE_W / 2)
    ny = h / 2 + CLOUD_AT[1] - (BOTTLE_H / 2 - NOZZLE[1])
    # (distance along the way, size, sideways offset)
    puffs = {1: [(0.14, 11, 0), (0.3, 15, 0), (0.3, 10, 12)],
             2: [(0.14, 11, 0), (0.32, 18, 0), (0.52, 22, 0), (0.4, 13, -16), (0.45, 12, 16)],
             3: [(0.26, 17, 0), (0.5, 25, 0), (0.72, 29, 0), (0.9, 21, 0), (0.6, 17, -24),
                 (0.66, 16, 24)]}[frame]
    ex, ey = w - 24, 22                     # the way the mist blows (up and to the right)
    parts, dots = [], []
    along = ((ex - nx) ** 2 + (ey - ny) ** 2) ** 0.5
    ux, uy = (ex - nx) / along, (ey - ny) / along
    for t, r, side in sorted(puffs, key=lambda p_: p_[2] != 0, reverse=True):
        r, side = r * 1.25, side * 1.25
        cx, cy = nx + (ex - nx) * t - uy * side, ny + (ey - ny) * t + ux * side
        parts.append(ellipse(cx, cy, r, r * 0.9, "url(#mist)", style.outline(3, style.OUTLINE_SOFT)))
        parts.append(ellipse(cx - r * 0.3, cy - r * 0.35, r * 0.3, r * 0.2, "#ffffff", 'opacity="0.8"'))
    for t, side, r in {1: [(0.42, 8, 2.5)], 2: [(0.6, -16, 3), (0.7, 14, 2.5)],
                       3: [(0.95, -20, 3), (0.62, 26, 3.5), (1.0, 16, 2.5)]}[frame]:
        cx = nx + (ex - nx) * t + side * 0.7
        cy = ny + (ey - ny) * t + side * 0.7
        dots.append(ellipse(cx, cy, r, r, style.MINT, style.outline(1.5, style.OUTLINE_SOFT)))
    if frame == 3:
        dots.append(path(star_path(w - 24, 40, 9, 3.5, 4, -90), "#ffffff", style.outline(2)))
        dots.append(path(star_path(58, 26, 7, 2.8, 4, -90), "#ffffff", style.outline(2)))
    defs = radial("mist", [(0, "#ffffff"), (0.7, lighter(style.MINT, 0.6)),
                           (1, lighter(style.MINT, 0.25))], 0.4, 0.35, 0.7, user=False)
    body = f'<g opacity="0.95">{"".join(parts)}</g>' + "".join(dots)
    return style.svg(w, h, body, defs, f"spray cloud frame {frame}")


def pictures():
    yield Picture("cavity_remover_btn_tongue.png", round(238 * REST_SCALE), round(84 * REST_SCALE),
                  "tongue screen: cavity remover resting on the shelf (task 1)",
                  cavity_remover_resting())
    yield Picture("cavity_remover_btn_tongue1.png", BODY_W, BODY_H,
                  "tongue screen: cavity remover body while dragged (rotated -90, tip up)",
                  cavity_remover_body())
    yield Picture("cavity_remover_btn_tongue2.png", HEAD, HEAD,
                  "tongue screen: cavity remover spinning head, 110 above the finger",
                  cavity_remover_head())
    yield Picture("mouth_freshner_tongue.png", BOTTLE_W, BOTTLE_H,
                  "tongue screen: mouth-freshener spray bottle (task 3)", freshener_bottle())
    for k in (1, 2, 3):
        yield Picture(f"spray{k}.png", CLOUD_W, CLOUD_H,
                      f"tongue screen: spray cloud beside the nozzle, frame {k} of 3",
                      spray_cloud(k))
