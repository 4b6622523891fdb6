"""Side art: what wide screens show beside the 1024 x 768 design area when the game keeps
its proportions. Each picture is two strips of the same screen's backdrop carried on
past its edges: the left half continues it to the left of x 0, the right half to the
right of x 1024, both drawn in the backdrop's own coordinates (y down), so hills, walls,
floors and patterns meet the backdrop where the strips touch it."""

import math

from build import ART, Picture, load_module

import screens_kit as kit
import style

H = 768
SIDE = 384          # backdrop width carried on beside each edge (a 21:9 screen's band)


def side_picture(name, role, defs, draw):
    """`draw(x0, x1)` gives the backdrop's continuation over x0..x1 (backdrop pixels)."""
    body = (f'<svg x="0" y="0" width="{SIDE}" height="{H}" viewBox="{-SIDE} 0 {SIDE} {H}">'
            f'{draw(-SIDE, 0)}</svg>'
            f'<svg x="{SIDE}" y="0" width="{SIDE}" height="{H}" viewBox="1024 0 {SIDE} {H}">'
            f'{draw(1024, 1024 + SIDE)}</svg>')
    return Picture(name, 2 * SIDE, H, role, style.svg(2 * SIDE, H, body, defs, role))


def bubble(x, y, r, width=3):
    return (f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" fill-opacity="0.25" stroke="#ffffff" '
            f'stroke-width="{width}" opacity="0.9"/>' + style.shine(x - r * 0.35, y - r * 0.35, r * 0.25, r * 0.18, 0.9))


def wavy(x0, x1, y, amp, waves=2):
    """A gentle hill line from x0 to x1 around height y, closed down below the picture."""
    pts = []
    n = 24
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        pts.append((x, y + amp * math.sin(math.pi * waves * i / n)))
    d = f"M{kit.f(x0 - 20)},{kit.f(pts[0][1])} " + " ".join(f"L{kit.f(x)},{kit.f(yy)}" for x, yy in pts)
    return d + f" L{kit.f(x1 + 20)},{kit.f(pts[-1][1])} L{kit.f(x1 + 20)},{H + 40} L{kit.f(x0 - 20)},{H + 40} Z"


# ---- home: sky, clouds and hills --------------------------------------------------------

def home():
    home_bg = load_module(ART / "pictures" / "screens_home.py")   # the backdrop's own shapes
    defs = (kit.vgrad("sky", style.SKY_DEEP, "#dff4ff", [(0, style.SKY_DEEP), (0.55, style.SKY), (1, "#e4f6ff")])
            + kit.grad("cloudg", "#e8f3ff", 0.9, 0.4, 0.2)
            + kit.vgrad("hillback", kit.light(style.MINT, 0.3), style.MINT)
            + kit.vgrad("hillfront", kit.light(style.LEAF, 0.35), style.GRASS)
            + kit.vgrad("hillleft", kit.light(style.LEAF, 0.25), kit.mix(style.LEAF, style.GRASS, 0.5))
            + kit.grad("crowng", style.LEAF, 0.4)
            + kit.grad("crowng2", style.MINT_DEEP, 0.45))

    def draw(x0, x1):
        b = f'<rect x="{x0 - 10}" y="-10" width="{x1 - x0 + 20}" height="{H + 20}" fill="url(#sky)"/>'
        left = x1 <= 0
        if not left:
            b += home_bg.sun_rays()   # they reach past the right edge
            b += kit.cloud(1220, 140, 170, 50, sw=5) + kit.cloud(1330, 330, 120, 38, sw=5)
            b += home_bg.hill(wavy(x0, x1, 596, 18, 1.5), "url(#hillback)")
            b += home_bg.tree(1180, 676, 130, "crowng2")
            b += home_bg.hill(wavy(x0, x1, 702, 10, 2), "url(#hillfront)")
            flowers = ((1060, 738, 9, style.LILAC), (1150, 724, 8, "#ffffff"), (1270, 744, 9, style.PINK),
                       (1360, 726, 8, "#ffffff"))
            bubbles = ((1110, 260, 12), (1290, 200, 9), (1370, 470, 11))
        else:
            b += kit.cloud(-240, 90, 150, 44, sw=5) + kit.cloud(-120, 300, 110, 34, sw=5)
            b += home_bg.hill(wavy(x0, x1, 630, -14, 1), "url(#hillback)")
            # the red germ's hill carried on to the left, a little lower away from the pipe
            b += home_bg.hill(f"M{x1 + 30},{392} C{x1 - 80},{384} {x0 + 160},{420} {x0 - 20},{452} "
                              f"L{x0 - 20},{H + 40} L{x1 + 30},{H + 40} Z", "url(#hillleft)")
            b += home_bg.tree(-250, 500, 140, "crowng")
            b += home_bg.hill(wavy(x0, x1, 712, 8, 2), "url(#hillfront)")
            flowers = ((-340, 730, 9, "#ffffff"), (-220, 748, 8, style.PINK), (-90, 726, 9, style.LILAC),
                       (-300, 560, 7, "#ffffff"), (-120, 520, 8, style.PINK))
            bubbles = ((-160, 200, 12), (-300, 250, 8), (-60, 150, 9))
        for x, y, r, c in flowers:
            b += home_bg.flower(x, y, r, c)
        for x, y, r in bubbles:
            b += bubble(x, y, r)
        return b

    return side_picture("side_home.png", "home screen: side art, the sky and hills carried on beside the design area",
                        defs, draw)


# ---- splash: sky, sunburst, foam clouds -------------------------------------------------

def splash():
    cx, cy = 512, 330
    defs = (kit.vgrad("sky", "#bfe8ff", style.SKY_DEEP, [(0, "#c9ecff"), (0.6, style.SKY), (1, style.SKY_DEEP)])
            + kit.grad("cloudg", "#eef7ff", 0.9, 0.4, 0.2))

    def draw(x0, x1):
        b = f'<rect x="{x0 - 10}" y="-10" width="{x1 - x0 + 20}" height="{H + 20}" fill="url(#sky)"/>'
        for i in range(20):
            a0, a1 = math.radians(i * 18), math.radians(i * 18 + 9)
            p = [(cx, cy), (cx + 1400 * math.cos(a0), cy + 1400 * math.sin(a0)),
                 (cx + 1400 * math.cos(a1), cy + 1400 * math.sin(a1))]
            b += f'<polygon points="{kit.pts(p)}" fill="#ffffff" opacity="0.16"/>'
        base = -150 if x1 <= 0 else 1180
        for dx, y, w, h in ((-120, 730, 300, 92), (150, 712, 320, 96)):
            b += kit.cloud(base + dx, y, w, h)
        for dx, y, r in ((-60, 160, 20), (80, 300, 14), (-120, 480, 24), (120, 560, 12)):
            b += bubble(base + dx, y, r, 4)
        return b

    return side_picture("side_splash.png", "splash screen: side art, the sky and foam clouds carried on", defs, draw)


# ---- patient selection: the waiting room's wall and floor -------------------------------

def level():
    room = load_module(ART / "pictures" / "screens_select.py")   # the waiting room's furniture
    fy = room.FLOOR_Y
    defs = (kit.vgrad("wall", "#dff3ff", "#c9e9fb")
            + kit.vgrad("wains", kit.light(style.LEMON, 0.55), kit.light(style.SUN, 0.45))
            + kit.vgrad("floor", "#f5d9b0", "#e7bd8a")
            + '<pattern id="dots" width="64" height="64" patternUnits="userSpaceOnUse">'
              '<circle cx="16" cy="16" r="5" fill="#ffffff" opacity="0.75"/>'
              '<circle cx="48" cy="48" r="5" fill="#ffffff" opacity="0.75"/></pattern>')
    cols = [style.CORAL, style.SUN, style.LEAF, style.SKY_DEEP, style.GRAPE, style.PINK]

    def draw(x0, x1):
        w = x1 - x0
        b = (f'<rect x="{x0 - 10}" y="-10" width="{w + 20}" height="{fy + 10}" fill="url(#wall)"/>'
             f'<rect x="{x0 - 10}" y="-10" width="{w + 20}" height="{fy + 10}" fill="url(#dots)"/>'
             f'<rect x="{x0 - 10}" y="392" width="{w + 20}" height="{fy - 392}" fill="url(#wains)"/>'
             f'<rect x="{x0 - 30}" y="384" width="{w + 60}" height="16" rx="6" fill="#ffffff" {style.outline(5)}/>')
        start = 40 + 120 * math.floor((x0 - 40) / 120)
        for x in range(int(start), int(x1), 120):
            b += (f'<rect x="{x}" y="420" width="80" height="{fy - 450}" rx="12" fill="none" stroke="#ffffff" '
                  f'stroke-width="5" opacity="0.7"/>')
        b += f'<rect x="{x0 - 10}" y="{fy}" width="{w + 20}" height="{H - fy + 10}" fill="url(#floor)"/>'
        for k, y in enumerate(range(fy + 40, H, 52)):
            b += f'<path d="M{x0 - 10},{y} L{x1 + 10},{y}" stroke="#d19d66" stroke-width="3"/>'
            first = 80 + (k % 2) * 90
            first += 180 * math.floor((x0 - first) / 180)
            for x in range(int(first), int(x1) + 1, 180):
                top = y - 52 + 6 if y - 52 > fy else fy + 4
                b += f'<path d="M{x},{top} L{x},{y - 4}" stroke="#d19d66" stroke-width="3"/>'
        b += f'<rect x="{x0 - 30}" y="{fy - 8}" width="{w + 60}" height="20" rx="4" fill="#ffffff" {style.outline(5)}/>'
        # the bunting's string runs on to a hook, with a few more flags
        edge, far = (-10, x0 + 60) if x1 <= 0 else (1034, x1 - 60)
        b += (f'<path d="M{edge},22 Q{(edge + far) / 2},48 {far},18" fill="none" {style.outline(4)}/>'
              f'<circle cx="{far}" cy="18" r="7" fill="{style.METAL}" {style.outline(3)}/>')
        for i in range(1, 6):
            t = i / 6
            x = edge + (far - edge) * t
            y = 22 + 2 * 26 * t * (1 - t) - 4 * t
            b += (f'<path d="M{kit.f(x - 22)},{kit.f(y - 3)} L{kit.f(x + 22)},{kit.f(y - 3)} L{kit.f(x)},{kit.f(y + 36)} Z" '
                  f'fill="{cols[(i + (0 if x1 <= 0 else 3)) % len(cols)]}" {style.outline(4)}/>')
        # a plant and a little framed star on each side
        px = -200 if x1 <= 0 else 1220
        b += room.plant(px, H - 18, 80)
        b += (f'<rect x="{px - 56}" y="150" width="112" height="120" rx="10" fill="#ffffff" {style.outline(5)}/>'
              f'<rect x="{px - 42}" y="164" width="84" height="92" rx="6" fill="{kit.light(style.SKY, 0.3)}" {style.outline(3)}/>'
              f'<path d="{star(px, 210, 30, 13)}" fill="{style.LEMON}" {style.outline(4)}/>')
        return b

    return side_picture("side_level.png", "patient selection: side art, the waiting room's wall and floor carried on",
                        defs, draw)


def star(cx, cy, r_out, r_in, points=5):
    p = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(-90 + i * 180 / points)
        p.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(f"{kit.f(x)},{kit.f(y)}" for x, y in p) + " Z"


# ---- teeth and tongue screens: the tiled surgery wall and the tool tray -----------------

TRAY_TOP = 521      # the tray's top edge (the shelf's, in backdrop pixels)


def surgery():
    defs = (kit.vgrad("wall", "#e4f5ff", "#c6e7fa")
            + '<pattern id="walldots" width="64" height="64" patternUnits="userSpaceOnUse">'
              '<circle cx="16" cy="16" r="5" fill="#ffffff" opacity="0.75"/>'
              '<circle cx="48" cy="48" r="5" fill="#ffffff" opacity="0.75"/></pattern>'
            + '<pattern id="tiles" width="128" height="128" patternUnits="userSpaceOnUse">'
              '<rect x="2" y="2" width="124" height="124" rx="14" fill="none" stroke="#ffffff" '
              'stroke-width="4" opacity="0.55"/></pattern>'
            + kit.vgrad("tray", style.MINT, style.MINT_DEEP)
            + '<pattern id="traydots" width="40" height="40" patternUnits="userSpaceOnUse">'
              '<circle cx="10" cy="10" r="4" fill="#ffffff" opacity="0.35"/>'
              '<circle cx="30" cy="30" r="4" fill="#ffffff" opacity="0.35"/></pattern>')

    def draw(x0, x1):
        w = x1 - x0
        b = (f'<rect x="{x0 - 10}" y="-10" width="{w + 20}" height="{H + 20}" fill="url(#wall)"/>'
             f'<rect x="{x0 - 10}" y="-10" width="{w + 20}" height="{H + 20}" fill="url(#tiles)"/>'
             f'<rect x="{x0 - 10}" y="-10" width="{w + 20}" height="{H + 20}" fill="url(#walldots)"/>')
        # a cabinet with a tooth sign high on the wall
        cx = -190 if x1 <= 0 else 1214
        b += (f'<rect x="{cx - 90}" y="110" width="180" height="200" rx="20" fill="#ffffff" {style.outline()}/>'
              f'<path d="M{cx},120 L{cx},300" stroke="{style.OUTLINE}" stroke-width="5"/>'
              f'<circle cx="{cx - 16}" cy="210" r="7" fill="{style.METAL_DEEP}" {style.outline(3)}/>'
              f'<circle cx="{cx + 16}" cy="210" r="7" fill="{style.METAL_DEEP}" {style.outline(3)}/>'
              f'<rect x="{cx - 34}" y="40" width="68" height="52" rx="14" fill="{style.MINT}" {style.outline(5)}/>'
              f'<path d="M{cx - 14},52 q14,-8 28,0 q4,18 -4,30 q-6,-10 -10,0 q-8,-12 -14,-30 Z" fill="#ffffff" '
              f'{style.outline(3)}/>')
        # the tool tray runs on along the bottom
        b += (f'<rect x="{x0 - 30}" y="{TRAY_TOP}" width="{w + 60}" height="{H - TRAY_TOP + 40}" fill="url(#tray)" '
              f'{style.outline()}/>'
              f'<rect x="{x0 - 30}" y="{TRAY_TOP}" width="{w + 60}" height="{H - TRAY_TOP + 40}" fill="url(#traydots)"/>'
              f'<path d="M{x0 - 10},{TRAY_TOP + 14} L{x1 + 10},{TRAY_TOP + 14}" stroke="#ffffff" stroke-width="6" '
              f'opacity="0.45"/>')
        return b

    return side_picture("side_surgery.png",
                        "teeth and tongue screens: side art, the tiled surgery wall and the tool tray carried on",
                        defs, draw)


# ---- finished screen: the party ---------------------------------------------------------

def party():
    from tongue_kit import radial, linear   # noqa: PLC0415 - the finished backdrop's gradients
    lighter = kit.light
    defs = (linear("wall", [(0, lighter(style.SKY, 0.35)), (0.7, lighter(style.LEMON, 0.75)),
                            (1, lighter(style.LEMON, 0.55))], 0, 0, 0, H)
            + linear("floor", [(0, lighter(style.MINT, 0.2)), (1, style.MINT_DEEP)], 0, 640, 0, H)
            + radial("glow", [(0, "#ffffff", 0.85), (0.5, "#ffffff", 0.35), (1, "#ffffff", 0)], 508, 320, 420))
    colours = [style.CORAL, style.SUN, style.MINT, style.SKY_DEEP, style.LILAC, style.PINK]

    def draw(x0, x1):
        w = x1 - x0
        b = f'<rect x="{x0 - 10}" y="-10" width="{w + 20}" height="{H + 20}" fill="url(#wall)"/>'
        rays = []
        for i in range(18):
            a0, a1 = math.radians(i * 20 - 90), math.radians(i * 20 - 80)
            r = 1400
            rays.append(f"M508,330 L{kit.f(508 + r * math.cos(a0))},{kit.f(330 + r * math.sin(a0))} "
                        f"L{kit.f(508 + r * math.cos(a1))},{kit.f(330 + r * math.sin(a1))}Z")
        b += f'<path d="{" ".join(rays)}" fill="#ffffff" opacity="0.22"/>'
        # the stage floor carries on, curving gently down away from the centre
        left = x1 <= 0
        edge, far = (-10, x0 - 20) if left else (1034, x1 + 20)
        b += (f'<path d="M{edge},660 Q{(edge + far) / 2},668 {far},690 L{far},{H + 20} L{edge},{H + 20} Z" '
              f'fill="url(#floor)" {style.outline()}/>')
        # a balloon bunch and more flags on the string
        bx = -190 if left else 1214
        for k, (dx, dy, c) in enumerate(((-40, 250, style.CORAL), (30, 220, style.SKY_DEEP), (0, 300, style.SUN))):
            x, y = bx + dx, dy
            b += (f'<path d="M{x},{y + 50} Q{x + 10 * (k - 1)},{y + 140} {bx},{470}" fill="none" '
                  f'stroke="{style.OUTLINE}" stroke-width="3"/>'
                  f'<ellipse cx="{x}" cy="{y}" rx="40" ry="50" fill="{c}" {style.outline(5)}/>'
                  + style.shine(x - 14, y - 20, 10, 14, 0.6))
        far_flag = x0 + 40 if left else x1 - 40
        b += (f'<path d="M{edge},26 Q{(edge + far_flag) / 2},40 {far_flag},6" fill="none" {style.outline(4)}/>')
        for i in range(1, 5):
            t = i / 5
            x = edge + (far_flag - edge) * t
            y = 26 + 28 * t * (1 - t) - 20 * t
            b += (f'<path d="M{kit.f(x - 26)},{kit.f(y)} L{kit.f(x + 26)},{kit.f(y)} L{kit.f(x)},{kit.f(y + 46)}Z" '
                  f'fill="{colours[(i + (0 if left else 2)) % len(colours)]}" {style.outline(4)}/>')
        for dx, y, c in ((-120, 560, style.PINK), (90, 600, style.LEMON), (-60, 140, style.MINT), (130, 420, style.LILAC)):
            b += f'<path d="{star(bx + dx, y, 18, 8)}" fill="{c}" {style.outline(3)}/>'
        return b

    return side_picture("side_party.png", "finished screen: side art, the party backdrop carried on", defs, draw)


def pictures():
    yield splash()
    yield home()
    yield level()
    yield surgery()
    yield party()
