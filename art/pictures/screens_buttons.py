"""The round buttons every screen shares (home, level menu, settings, sound toggle, task
arrows), the play buttons of the splash and home screens and the share button.

All round buttons are one family: a dark rim, a soft coloured face, a shine arc and a
white icon with a dark outline. A button's picture size is its touch area, so each is
sized for a child's fingertip.
"""

from build import Picture

import screens_kit as kit
import style

ROUND = 116          # home, level menu, settings, sound: ~a fingertip and a half
ARROW = 124          # task navigation arrows on the shelf band


def round_button(name, role, base, icon_fn, size=ROUND, title=None):
    c = size / 2
    r = size / 2 - 3
    defs, body = kit.disc_button("face", c, c - 2, r, base, icon_fn(c, c - 3, size * 0.5))
    return Picture(name, size, size, role, style.svg(size, size, body, defs, title or role))


def play_round(size, name, role):
    """The big green round play button."""
    c = size / 2
    r = size / 2 - 4
    icon = kit.icon_play(c + size * 0.03, c - 4, size * 0.42)
    defs, body = kit.disc_button("face", c, c - 3, r, style.GRASS, icon)
    return Picture(name, size, size, role, style.svg(size, size, body, defs, role))


def play_pill(name, role, w=270, h=124):
    """A wide pill with a play triangle and the word PLAY."""
    sw = style.STROKE
    x0, y0 = sw, sw
    bw, bh = w - 2 * sw, h - 2 * sw - 8
    rx = bh / 2
    base = style.GRASS
    defs = (kit.grad("pface", base, 0.55, 0.35, 0.2)
            + kit.vgrad("pshade", kit.light(base, 0.35), base))
    body = (f'<rect x="{x0}" y="{y0 + 8}" width="{bw}" height="{bh}" rx="{rx}" fill="{style.OUTLINE}" opacity="0.25"/>'
            f'<rect x="{x0}" y="{y0}" width="{bw}" height="{bh}" rx="{rx}" fill="{kit.dark(base, 0.35)}" {style.outline(sw)}/>'
            f'<rect x="{x0 + 7}" y="{y0 + 5}" width="{bw - 14}" height="{bh - 16}" rx="{rx - 8}" fill="url(#pface)"/>'
            f'<path d="M{x0 + rx * 0.7},{y0 + 16} L{x0 + bw * 0.55},{y0 + 16}" stroke="#ffffff" stroke-width="8" '
            f'stroke-linecap="round" opacity="0.6"/>')
    cy = y0 + bh / 2 - 3
    # play sign in a white circle at the left, the word at the right
    body += (f'<circle cx="{x0 + rx + 2}" cy="{cy}" r="{rx - 16}" fill="#ffffff" {style.outline(4)}/>'
             + f'<polygon points="{kit.pts([(x0 + rx - 11, cy - 19), (x0 + rx + 21, cy), (x0 + rx - 11, cy + 19)])}" '
             f'fill="{style.GRASS}" {style.outline(4)}/>')
    size = kit.fit_size(["PLAY"], bw - 2 * rx - 14, 60)
    body += style.lettering("PLAY", x0 + 2 * rx + (bw - 2 * rx) / 2 - 8, cy + size * 0.36, size)
    return Picture(name, w, h, role, style.svg(w, h, body, defs, role))


def share_button(name, role, size=112):
    c = size / 2
    r = size / 2 - 3
    defs, body = kit.disc_button("face", c, c - 2, r, style.PINK, kit.icon_share(c - 1, c - 3, size * 0.52))
    return Picture(name, size, size, role, style.svg(size, size, body, defs, role))


def gear(c, cy, s):
    return kit.icon_gear(c, cy, s, kit.light(style.MINT_DEEP, 0.2))


def pictures():
    yield round_button("HOME.png", "shared: home button (patient selection, finished screen, menus)",
                       style.ORANGE, kit.icon_house)
    yield round_button("MENU.png", "treatment screens: level button, back to patient selection",
                       style.GRAPE, kit.icon_grid)
    yield round_button("setting.png", "treatment screens: settings gear of the top-left drop-down",
                       style.MINT_DEEP, gear)
    yield round_button("soundon.png", "shared: sound toggle, sound on",
                       style.SKY_DEEP, lambda x, y, s: kit.icon_speaker(x + s * 0.1, y, s * 1.05))
    yield round_button("soundof.png", "shared: sound toggle, sound off (crossed out)",
                       style.SKY_DEEP, lambda x, y, s: kit.icon_speaker(x + s * 0.06, y, s * 1.05,
                                                                       waves=False, crossed=True))
    yield round_button("NEXT.png", "treatment screens: next task arrow (right end of the shelf)",
                       style.LEAF, lambda x, y, s: kit.icon_arrow(x + 2, y, s * 1.3, 1), ARROW)
    yield round_button("PRE.png", "treatment screens: previous task arrow (left end of the shelf)",
                       style.LEAF, lambda x, y, s: kit.icon_arrow(x - 2, y, s * 1.3, -1), ARROW)
    yield play_round(180, "play.png", "home screen: big pulsing play button")
    yield play_pill("play_portrait.png", "splash screen: play button")
    yield share_button("SHARE.png", "home screen: share button")
