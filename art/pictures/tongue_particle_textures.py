"""Textures of the game's particle files (art/particles/): white or light shapes, so the
colour each particle file gives them tints them (the engine multiplies texture colour by
particle colour)."""

from build import Picture
import style
from tongue_kit import f, radial, star_path, path, ellipse


def _sparkle():
    # A four-pointed twinkle with a soft glow: for additive sparkle bursts.
    c, r = 32, 31
    d = (f"M{c},{c - r} Q{c + 5},{c - 5} {c + r},{c} Q{c + 5},{c + 5} {c},{c + r} "
         f"Q{c - 5},{c + 5} {c - r},{c} Q{c - 5},{c - 5} {c},{c - r}Z")
    defs = radial("glow", [(0, "#ffffff", 0.85), (0.35, "#ffffff", 0.35), (1, "#ffffff", 0)],
                  c, c, 30)
    body = (f'<circle cx="{c}" cy="{c}" r="30" fill="url(#glow)"/>'
            f'<path d="{d}" fill="#ffffff"/>'
            f'<circle cx="{c}" cy="{c}" r="5" fill="#ffffff"/>')
    return style.svg(64, 64, body, defs, "sparkle particle")


def _star():
    # A fat cartoon star with the game's outline and shine: the celebration's confetti.
    defs = radial("fill", [(0, "#ffffff"), (1, "#e4dfee")], 26, 24, 34)
    body = (path(star_path(32, 34.5, 28, 15.5), "url(#fill)",
                 style.outline(4)) +
            ellipse(27, 27, 4.5, 2.8, "#ffffff", 'transform="rotate(-35 27 27)"'))
    return style.svg(64, 64, body, defs, "star particle")


def _drop():
    # A round water bead: light rim, bright shine; tinted water blue by the files.
    defs = radial("bead", [(0, "#ffffff", 0.95), (0.7, "#eef6ff", 0.9),
                           (1, "#c9dcf2", 0.95)], 14, 13, 15)
    body = (f'<circle cx="16" cy="16" r="13" fill="url(#bead)" stroke="#b7cde6" '
            f'stroke-width="2"/>' + ellipse(11.5, 11, 4, 3, "#ffffff"))
    return style.svg(32, 32, body, defs, "water drop particle")


def _puff():
    # A soft round cloud with a feathered edge: mist and freshener puffs.
    defs = (radial("puff", [(0, "#ffffff", 0.9), (0.5, "#ffffff", 0.55),
                            (0.85, "#ffffff", 0.12), (1, "#ffffff", 0)], 32, 32, 31) +
            '<filter id="soft" x="-20%" y="-20%" width="140%" height="140%">'
            '<feGaussianBlur stdDeviation="3.5"/></filter>')
    lumps = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" opacity="0.5"/>'
                    for x, y, r in ((25, 28, 10), (39, 27, 11), (32, 38, 11)))
    body = (f'<circle cx="32" cy="32" r="31" fill="url(#puff)"/>'
            f'<g filter="url(#soft)">{lumps}</g>')
    return style.svg(64, 64, body, defs, "puff particle")


def pictures():
    yield Picture("particle_sparkle.png", 64, 64, "particles: twinkle (cavity_star, braces)",
                  _sparkle())
    yield Picture("particle_star.png", 64, 64, "particles: cartoon star (finished screen)",
                  _star())
    yield Picture("particle_drop.png", 32, 32, "particles: water drop (pipe and hand shower)",
                  _drop())
    yield Picture("particle_puff.png", 64, 64, "particles: soft mist puff (mouth freshener)",
                  _puff())
