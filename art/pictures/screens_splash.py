"""The splash screen: the title splash with the tooth mascot, and room for the play
button at design (538, 203)."""

import math

from build import Picture

import screens_kit as kit
import style

W, H = 1024, 768
PLAY = (538, H - 203)          # the play button's centre in picture pixels


def splash():
    cx, cy = 512, 330
    defs = (kit.vgrad("sky", "#bfe8ff", style.SKY_DEEP, [(0, "#c9ecff"), (0.6, style.SKY), (1, style.SKY_DEEP)])
            + '<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffffff" stop-opacity="0.9"/>'
              '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>'
            + kit.grad("cloudg", "#eef7ff", 0.9, 0.4, 0.2)
            + kit.vgrad("tube", "#ffffff", "#e0e8f0"))
    b = f'<rect width="{W}" height="{H}" fill="url(#sky)"/>'
    # a sunburst behind the mascot
    rays = ""
    for i in range(20):
        a0 = math.radians(i * 18)
        a1 = math.radians(i * 18 + 9)
        rays += (f'<polygon points="{kit.pts([(cx, cy), (cx + 900 * math.cos(a0), cy + 900 * math.sin(a0)), (cx + 900 * math.cos(a1), cy + 900 * math.sin(a1))])}" '
                 f'fill="#ffffff" opacity="0.16"/>')
    b += rays
    b += f'<ellipse cx="{cx}" cy="{cy}" rx="300" ry="260" fill="url(#glow)"/>'
    # foam clouds along the bottom, like toothpaste foam
    for x, y, w, h in ((80, 720, 300, 90), (330, 745, 320, 90), (620, 740, 340, 96), (900, 720, 320, 92)):
        b += kit.cloud(x, y, w, h)
    # floating bubbles
    for x, y, r in ((120, 150, 26), (190, 250, 14), (90, 420, 18), (880, 170, 22), (950, 300, 13), (860, 440, 28),
                    (300, 80, 12), (740, 70, 14), (250, 560, 16), (800, 590, 12)):
        b += (f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" fill-opacity="0.25" stroke="#ffffff" stroke-width="4"/>'
              + style.shine(x - r * 0.35, y - r * 0.35, r * 0.28, r * 0.18, 0.95))
    # toothpaste tube leaning on the left, germs running away at the right
    b += (f'<g transform="rotate(-18 290 380)">'
          f'<path d="M240,300 L340,300 L330,470 Q290,480 250,470 Z" fill="url(#tube)" {style.outline()}/>'
          f'<path d="M244,350 L336,350 L333,400 L247,400 Z" fill="{style.SKY_DEEP}"/>'
          f'<path d="M240,300 L340,300 L330,470 Q290,480 250,470 Z" fill="none" {style.outline()}/>'
          f'<rect x="262" y="262" width="56" height="42" rx="10" fill="{style.CORAL}" {style.outline()}/>'
          f'<rect x="236" y="462" width="108" height="22" rx="8" fill="#ffffff" {style.outline()}/>'
          + kit.sparkle(270, 330, 10) + '</g>')
    for x, y, col, kind, s in ((800, 430, style.LEAF, "green", 0.55), (880, 500, style.GRAPE, "purple", 0.45)):
        d, g = kit.germ(f"sg{kind}", x, y, 52 * s * 1.6, 50 * s * 1.6, col, 2, kind)
        defs += d
        b += g
        for k in range(3):
            b += (f'<path d="M{x - 70 * s * 1.6 - k * 6},{y - 16 + k * 16} L{x - 110 * s * 1.6 - k * 6},{y - 16 + k * 16}" '
                  f'stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.8"/>')
    # the tooth mascot
    md, mb = kit.mascot_with_arms("m", cx, cy, 230, 240)
    defs += md
    b += mb
    for x, y, r in ((cx - 170, cy - 130, 22), (cx + 200, cy - 30, 16), (cx - 150, cy + 60, 14), (cx + 150, cy - 210, 12)):
        b += kit.sparkle(x, y, r, style.LEMON)
    # the title across the top
    td, tb = kit.sticker_word("Little Dentist", cx, 118, 92,
                              [style.CORAL, style.ORANGE, style.SUN, style.LEAF, style.SKY_DEEP, style.GRAPE, None,
                               style.SKY_DEEP, style.MINT_DEEP, style.PINK, style.GRAPE, style.SUN, style.CORAL, style.LEAF],
                              tilt=4, bounce=3, gid_prefix="tt", spacing=2)
    defs += td
    b += tb
    # a soft white pad where the play button sits
    px, py = PLAY
    b += f'<ellipse cx="{px}" cy="{py + 4}" rx="180" ry="84" fill="url(#glow)"/>'
    b += style.lettering("Tessurik Studio", W / 2, H - 22, 26, fill="#ffffff", stroke=style.SKY_DEEP)
    return Picture("splash_tessurik_landscape.png", W, H, "splash screen: the studio's title splash",
                   style.svg(W, H, b, defs, "title splash"))


def pictures():
    yield splash()
