"""Patient selection pictures: the waiting-room background and the two patients, two
frames each. A character picture is its tap area, so the canvas hugs the whole figure
(hair, shoes and the waving hand included)."""

import math

from build import Picture

import screens_kit as kit
import style

KID_W, KID_H = 256, 350


def kid_picture(name, role, who, frame):
    defs, body = kit.kid("k", who, frame, KID_W / 2, 12)
    return Picture(name, KID_W, KID_H, role, style.svg(KID_W, KID_H, body, defs, role))


W, H = 1024, 768
FLOOR_Y = 560            # where the wall meets the floor (picture pixels, y down)
BOY_FEET = (250, 630)    # the patients stand here once they have slid in
GIRL_FEET = (750, 630)


def bench(x0, x1, gid):
    """A row of waiting-room seats on a rail."""
    seat_y, back_top = 488, 404
    n = 3
    out = ""
    w = (x1 - x0) / n
    # legs and the rail
    out += f'<rect x="{x0 + 10}" y="{seat_y + 18}" width="{x1 - x0 - 20}" height="14" rx="7" fill="{style.METAL_DEEP}" {style.outline(5)}/>'
    for k in range(n + 1):
        lx = x0 + 14 + k * (x1 - x0 - 28) / n
        out += f'<rect x="{kit.f(lx - 6)}" y="{seat_y + 24}" width="12" height="{FLOOR_Y + 34 - seat_y - 24}" rx="5" fill="{style.METAL}" {style.outline(5)}/>'
    for k in range(n):
        sx = x0 + k * w + 6
        out += (f'<rect x="{kit.f(sx + 8)}" y="{back_top}" width="{kit.f(w - 28)}" height="{seat_y - back_top + 6}" rx="26" '
                f'fill="url(#{gid})" {style.outline(5)}/>'
                f'<rect x="{kit.f(sx)}" y="{seat_y}" width="{kit.f(w - 12)}" height="26" rx="13" fill="url(#{gid})" {style.outline(5)}/>'
                + style.shine(sx + 34, back_top + 20, 14, 7, 0.5))
    return out


def aquarium(cx, top):
    w, h = 170, 122
    x0 = cx - w / 2
    out = (f'<rect x="{x0 - 10}" y="{top + h - 4}" width="{w + 20}" height="{FLOOR_Y + 30 - top - h + 4}" rx="10" '
           f'fill="url(#cabinet)" {style.outline(5)}/>'
           f'<rect x="{x0 + 14}" y="{top + h + 20}" width="{w / 2 - 22}" height="60" rx="8" fill="none" {style.outline(4)}/>'
           f'<rect x="{cx + 8}" y="{top + h + 20}" width="{w / 2 - 22}" height="60" rx="8" fill="none" {style.outline(4)}/>'
           f'<circle cx="{cx - 16}" cy="{top + h + 50}" r="4" fill="{style.OUTLINE}"/><circle cx="{cx + 16}" cy="{top + h + 50}" r="4" fill="{style.OUTLINE}"/>'
           f'<rect x="{x0}" y="{top}" width="{w}" height="{h}" rx="14" fill="url(#tank)" {style.outline(5)}/>'
           f'<path d="M{x0 + 3},{top + 22} Q{cx - 40},{top + 14} {cx},{top + 22} T{x0 + w - 3},{top + 22}" fill="none" '
           f'stroke="#ffffff" stroke-width="3" opacity="0.7"/>'
           f'<path d="M{x0 + 4},{top + h - 4} Q{x0 + 30},{top + h - 26} {x0 + 60},{top + h - 14} Q{cx + 20},{top + h - 30} '
           f'{x0 + w - 4},{top + h - 12} L{x0 + w - 4},{top + h - 4} Z" fill="{style.LEMON}" opacity="0.9"/>')
    # sea weed and fish
    for sx, hh in ((x0 + 26, 56), (x0 + 40, 40), (x0 + w - 30, 50)):
        out += (f'<path d="M{sx},{top + h - 8} Q{sx - 10},{top + h - hh / 2} {sx},{top + h - hh} Q{sx + 10},{top + h - hh / 2 - 8} {sx + 2},{top + h - 8}" '
                f'fill="{style.GRASS}" {style.outline(3)}/>')
    for fx, fy, col, d in ((cx - 14, top + 56, style.ORANGE, 1), (cx + 40, top + 82, style.PINK, -1), (cx + 14, top + 40, style.LEMON, -1)):
        out += (f'<g transform="translate({fx},{fy}) scale({d},1)">'
                f'<path d="M-16,0 Q-4,-13 12,0 Q-4,13 -16,0 Z M-14,0 L-24,-8 L-24,8 Z" fill="{col}" {style.outline(3)}/>'
                f'<circle cx="4" cy="-2" r="2.4" fill="{style.OUTLINE}"/></g>')
    for bx, by, r in ((cx + 30, top + 34, 4), (cx + 36, top + 22, 3), (cx - 40, top + 40, 3.5)):
        out += f'<circle cx="{bx}" cy="{by}" r="{r}" fill="none" stroke="#ffffff" stroke-width="2"/>'
    return out


def window_frame(x0, y0, w, h):
    out = (f'<rect x="{x0 - 12}" y="{y0 - 12}" width="{w + 24}" height="{h + 24}" rx="22" fill="#ffffff" {style.outline(5)}/>'
           f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" rx="12" fill="url(#winsky)" {style.outline(5)}/>')
    out += kit.cloud(x0 + w * 0.34, y0 + h * 0.42, 90, 28, sw=4)
    out += kit.cloud(x0 + w * 0.72, y0 + h * 0.72, 70, 22, sw=4)
    out += (f'<circle cx="{x0 + w - 34}" cy="{y0 + 34}" r="20" fill="{style.SUN}" {style.outline(4)}/>'
            f'<path d="M{x0 + w / 2},{y0} L{x0 + w / 2},{y0 + h} M{x0},{y0 + h / 2} L{x0 + w},{y0 + h / 2}" '
            f'stroke="#ffffff" stroke-width="10"/>'
            f'<path d="M{x0 + w / 2},{y0} L{x0 + w / 2},{y0 + h} M{x0},{y0 + h / 2} L{x0 + w},{y0 + h / 2}" '
            f'stroke="{style.OUTLINE}" stroke-width="3" opacity="0.35"/>'
            # curtains
            f'<path d="M{x0 - 22},{y0 - 18} Q{x0 + 22},{y0 + h * 0.4} {x0 - 4},{y0 + h + 18} L{x0 - 30},{y0 + h + 18} L{x0 - 30},{y0 - 18} Z" '
            f'fill="{style.CORAL}" {style.outline(5)}/>'
            f'<path d="M{x0 + w + 22},{y0 - 18} Q{x0 + w - 22},{y0 + h * 0.4} {x0 + w + 4},{y0 + h + 18} L{x0 + w + 30},{y0 + h + 18} L{x0 + w + 30},{y0 - 18} Z" '
            f'fill="{style.CORAL}" {style.outline(5)}/>'
            f'<rect x="{x0 - 40}" y="{y0 - 26}" width="{w + 80}" height="14" rx="7" fill="{style.SUN}" {style.outline(5)}/>')
    return out


def poster(x0, y0, w, h):
    """A framed picture of a happy tooth and a toothbrush."""
    out = (f'<rect x="{x0}" y="{y0}" width="{w}" height="{h}" rx="14" fill="{style.SUN}" {style.outline(5)}/>'
           f'<rect x="{x0 + 12}" y="{y0 + 12}" width="{w - 24}" height="{h - 24}" rx="8" fill="#fff7e0" {style.outline(4)}/>')
    d, b = kit.tooth_mascot("pt", x0 + w * 0.42, y0 + h * 0.52, w * 0.44, h * 0.52, sw=4)
    bx, by = x0 + w * 0.76, y0 + h * 0.5
    brush = (f'<g transform="rotate(18 {bx} {by})">'
             f'<rect x="{bx - 7}" y="{by - 18}" width="14" height="70" rx="7" fill="{style.SKY_DEEP}" {style.outline(4)}/>'
             f'<rect x="{bx - 10}" y="{by - 46}" width="20" height="30" rx="5" fill="#ffffff" {style.outline(4)}/>'
             f'<path d="M{bx - 6},{by - 40} L{bx + 6},{by - 40} M{bx - 6},{by - 32} L{bx + 6},{by - 32} M{bx - 6},{by - 24} L{bx + 6},{by - 24}" '
             f'stroke="{style.SKY}" stroke-width="3"/></g>')
    stars = kit.sparkle(x0 + w * 0.2, y0 + h * 0.24, 10, style.LEMON) + kit.sparkle(x0 + w * 0.7, y0 + h * 0.2, 8, style.LEMON)
    return d, out + b + brush + stars


def clock(cx, cy, r):
    out = (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{style.LILAC}" {style.outline(5)}/>'
           f'<circle cx="{cx}" cy="{cy}" r="{r - 11}" fill="#ffffff" {style.outline(4)}/>')
    for i in range(12):
        a = math.radians(i * 30)
        rr = r - 20
        out += f'<circle cx="{kit.f(cx + rr * math.cos(a))}" cy="{kit.f(cy + rr * math.sin(a))}" r="{3.5 if i % 3 == 0 else 2}" fill="{style.OUTLINE}"/>'
    out += (f'<path d="M{cx},{cy} L{cx},{cy - r * 0.5}" {style.outline(6)}/>'
            f'<path d="M{cx},{cy} L{cx + r * 0.42},{cy + r * 0.1}" {style.outline(5)}/>'
            f'<circle cx="{cx}" cy="{cy}" r="5" fill="{style.CORAL}" {style.outline(3)}/>')
    return out


def plant(cx, base, h):
    out = ""
    for a, l, col in ((-34, 0.95, style.GRASS), (30, 0.9, style.GRASS), (-10, 1.05, style.LEAF), (12, 0.8, style.LEAF),
                      (-58, 0.7, style.LEAF), (56, 0.68, style.LEAF)):
        ang = math.radians(a - 90)
        tx, ty = cx + math.cos(ang) * h * l, base - 40 + math.sin(ang) * h * l
        nx, ny = -math.sin(ang) * 16, math.cos(ang) * 16
        mx, my = (cx + tx) / 2, (base - 40 + ty) / 2
        out += (f'<path d="M{cx},{base - 40} Q{kit.f(mx + nx)},{kit.f(my + ny)} {kit.f(tx)},{kit.f(ty)} '
                f'Q{kit.f(mx - nx)},{kit.f(my - ny)} {cx},{base - 40} Z" fill="{col}" {style.outline(4)}/>')
    out += (f'<path d="M{cx - 36},{base - 52} L{cx + 36},{base - 52} L{cx + 28},{base} L{cx - 28},{base} Z" '
            f'fill="{style.ORANGE}" {style.outline(5)}/>'
            f'<rect x="{cx - 42}" y="{base - 60}" width="84" height="16" rx="6" fill="{kit.light(style.ORANGE, 0.2)}" {style.outline(5)}/>')
    return out


def waiting_room():
    defs = (kit.vgrad("wall", "#dff3ff", "#c9e9fb")
            + kit.vgrad("wains", kit.light(style.LEMON, 0.55), kit.light(style.SUN, 0.45))
            + kit.vgrad("floor", "#f5d9b0", "#e7bd8a")
            + kit.vgrad("winsky", style.SKY_DEEP, style.SKY)
            + kit.vgrad("tank", kit.light(style.WATER, 0.35), style.SKY_DEEP)
            + kit.vgrad("cabinet", "#ffffff", "#e6dccb")
            + kit.grad("seatl", style.LILAC, 0.45, 0.3, 0.2)
            + kit.grad("seatr", style.MINT, 0.45, 0.3, 0.2)
            + '<pattern id="dots" width="64" height="64" patternUnits="userSpaceOnUse">'
              '<circle cx="16" cy="16" r="5" fill="#ffffff" opacity="0.75"/>'
              '<circle cx="48" cy="48" r="5" fill="#ffffff" opacity="0.75"/></pattern>')
    b = (f'<rect width="{W}" height="{FLOOR_Y}" fill="url(#wall)"/>'
         f'<rect width="{W}" height="{FLOOR_Y}" fill="url(#dots)"/>'
         f'<rect y="392" width="{W}" height="{FLOOR_Y - 392}" fill="url(#wains)"/>'
         f'<rect x="-10" y="384" width="{W + 20}" height="16" rx="6" fill="#ffffff" {style.outline(5)}/>')
    for x in range(40, W, 120):
        b += f'<rect x="{x}" y="420" width="80" height="{FLOOR_Y - 450}" rx="12" fill="none" stroke="#ffffff" stroke-width="5" opacity="0.7"/>'
    # floor: planks with a skirting board
    b += f'<rect y="{FLOOR_Y}" width="{W}" height="{H - FLOOR_Y}" fill="url(#floor)"/>'
    for k, y in enumerate(range(FLOOR_Y + 40, H, 52)):
        b += f'<path d="M0,{y} L{W},{y}" stroke="#d19d66" stroke-width="3"/>'
        for x in range(80 + (k % 2) * 90, W, 180):
            b += f'<path d="M{x},{y - 52 + 6 if y - 52 > FLOOR_Y else FLOOR_Y + 4} L{x},{y - 4}" stroke="#d19d66" stroke-width="3"/>'
    b += f'<rect x="-10" y="{FLOOR_Y - 8}" width="{W + 20}" height="20" rx="4" fill="#ffffff" {style.outline(5)}/>'
    # bunting across the top
    cols = [style.CORAL, style.SUN, style.LEAF, style.SKY_DEEP, style.GRAPE, style.PINK]
    b += f'<path d="M-10,22 Q512,70 1034,22" fill="none" {style.outline(4)}/>'
    for i in range(17):
        t = (i + 0.5) / 17
        x = -10 + 1044 * t
        y = 22 + 2 * (70 - 22) * t * (1 - t)     # on the string's curve
        b += (f'<path d="M{kit.f(x - 22)},{kit.f(y - 3)} L{kit.f(x + 22)},{kit.f(y - 3)} L{kit.f(x)},{kit.f(y + 36)} Z" '
              f'fill="{cols[i % len(cols)]}" {style.outline(4)}/>')
    b += window_frame(180, 120, 170, 150)
    pd, pb = poster(676, 112, 170, 172)
    defs += pd
    b += pb
    b += clock(512, 160, 56)
    b += bench(28, 432, "seatl")
    b += bench(592, 996, "seatr")
    b += aquarium(512, 352)
    # a soft shadow and a "stand here" mat under each patient
    for (fx, fy), col in ((BOY_FEET, style.SKY), (GIRL_FEET, style.BUBBLEGUM)):
        b += (f'<ellipse cx="{fx}" cy="{fy}" rx="128" ry="32" fill="{col}" {style.outline(5)}/>'
              f'<ellipse cx="{fx}" cy="{fy}" rx="106" ry="22" fill="none" stroke="#ffffff" stroke-width="5" '
              f'stroke-dasharray="14 12" opacity="0.9"/>'
              f'<ellipse cx="{fx}" cy="{fy - 2}" rx="62" ry="12" fill="{style.OUTLINE}" opacity="0.18"/>')
    b += plant(40, H - 18, 80) + plant(984, H - 18, 80)
    return Picture("BG_level.png", W, H, "patient selection: background, a cheerful waiting room",
                   style.svg(W, H, b, defs, "waiting room"))



def pictures():
    yield waiting_room()
    # the boy rests on frame 1 and waves on frame 2
    yield kid_picture("CHARACTER1ANI1.png", "patient selection: the boy, standing", "boy", 1)
    yield kid_picture("CHARACTER1ANI2.png", "patient selection: the boy, waving", "boy", 2)
    # the girl's animation starts and rests on frame 2, so frame 2 is her calm pose and
    # frame 1 her quick wave
    yield kid_picture("CHARACTER2ANI1.png", "patient selection: the girl, waving", "girl", 2)
    yield kid_picture("CHARACTER2ANI2.png", "patient selection: the girl, standing", "girl", 1)

