"""Tongue cavities (holes) and germ stains (cute naughty blobs, two wiggle frames)."""

from __future__ import annotations

from build import Picture
import style
from tongue_kit import (f, smooth_closed, smooth_open, blob, ellipse, path, line, outlined,
                        radial, lighter, darker, mix)

SW = style.STROKE_SMALL


def _cavity(w, h, bumps, crack, title):
    """A small dark hole: a soft sunken ring of deeper tongue pink around an outlined
    dark pit, its lower inner edge catching the light."""
    cx, cy = w / 2, h / 2
    rim = smooth_closed(blob(cx, cy, w / 2 - 2, h / 2 - 2, bumps, seed=10))
    hole = smooth_closed(blob(cx + 1, cy, w / 2 - 10, h / 2 - 10, bumps, seed=10))
    defs = (radial("rim", [(0, style.TONGUE_DEEP, 0.9), (0.75, style.TONGUE_DEEP, 0.55),
                           (1, style.TONGUE_DEEP, 0)], 0.5, 0.5, 0.5, user=False) +
            radial("hole", [(0, "#2a0d19"), (0.65, style.MOUTH_DARK), (1, "#a8456a")],
                   0.5, 0.4, 0.65, user=False))
    body = (path(rim, "url(#rim)") +
            outlined(hole, "url(#hole)", 3) +
            "".join(ellipse(x, y, 1.8, 1.8, "#1e0812") for x, y in crack) +
            line(f"M{f(cx - w * 0.22)},{f(cy + h * 0.16)} q{f(w * 0.22)},{f(h * 0.14)} "
                 f"{f(w * 0.44)},0", "#ffb3c4", 2.5, 'opacity="0.8"'))
    return style.svg(w, h, body, defs, title)


def _stain(w, h, base, rim_col, frame, title):
    """A germ stain: a lumpy blob with a cheeky face. Frame 2 squashes the blob a little,
    turns the eyes and opens the grin, on the same canvas and centre."""
    cx, cy = w / 2, h / 2 + 2
    if frame == 1:
        bumps, rx, ry, seed, look, drops = ([1, 0.9, 1.04, 0.95, 0.9, 1.03, 0.93, 1.05, 0.92, 0.97],
                                            w / 2 - 8, h / 2 - 9, 0, -2.5,
                                            [(8, 14, 4.5), (w - 9, h - 16, 4), (w - 14, 10, 3)])
    else:
        bumps, rx, ry, seed, look, drops = ([1.03, 0.92, 1, 0.97, 0.9, 1.05, 0.95, 1.02, 0.9, 0.98],
                                            w / 2 - 6, h / 2 - 11, 12, 2.5,
                                            [(7, 18, 4), (w - 8, h - 20, 4.5), (w - 18, 8, 3)])
    outline_d = smooth_closed(blob(cx, cy, rx, ry, bumps, seed=seed))
    defs = radial("germ", [(0, lighter(base, 0.45)), (0.75, base), (1, rim_col)],
                  0.38, 0.3, 0.75, user=False)
    parts = [outlined(outline_d, "url(#germ)", SW)]
    for x, y, r in drops:
        parts.append(ellipse(x, y, r, r, base, style.outline(2.5)))
    # eyes: white ovals, pupils glance left (frame 1) or right (frame 2)
    for ex in (cx - 12, cx + 12):
        parts.append(ellipse(ex, cy - 6, 8, 9.5, "#ffffff", style.outline(2.5)))
        parts.append(ellipse(ex + look, cy - 5, 4, 4.5, style.OUTLINE))
        parts.append(ellipse(ex + look - 1.5, cy - 7, 1.4, 1.4, "#ffffff"))
    # naughty slanted brows
    parts.append(line(f"M{f(cx - 20)},{f(cy - 19)} l12,4 M{f(cx + 20)},{f(cy - 19)} l-12,4",
                      style.OUTLINE, 3))
    if frame == 1:
        grin = f"M{f(cx - 11)},{f(cy + 8)} q11,10 22,0"
        parts.append(line(grin, style.OUTLINE, 3))
        parts.append(path(f"M{f(cx + 2)},{f(cy + 11.5)} l4,-0.6 l-1.2,4.5z", "#ffffff",
                          style.outline(1.5)))
    else:
        mouth = f"M{f(cx - 10)},{f(cy + 7)} q10,13 20,0 q-10,3 -20,0z"
        parts.append(path(mouth, style.MOUTH_DARK, style.outline(2.5)))
        parts.append(ellipse(cx + 1, cy + 11.5, 4, 2.6, style.TONGUE))
    parts.append(ellipse(cx - rx * 0.45, cy - ry * 0.55, rx * 0.2, ry * 0.12, "#ffffff",
                         'opacity="0.6"'))
    return style.svg(w, h, "".join(parts), defs, title)


STAINS = (("tongue_blue", mix(style.SKY_DEEP, style.GRAPE, 0.3),
           darker(mix(style.SKY_DEEP, style.GRAPE, 0.3), 0.2), "blue germ stain"),
          ("tongue_light_blue", mix(style.SKY, style.MINT, 0.35), mix(style.SKY_DEEP, style.MINT_DEEP, 0.4),
           "light blue germ stain"),
          ("tongue_yellow", style.LEMON, style.SUN, "yellow germ stain"))


def pictures():
    yield Picture("tongue_cavity1.png", 52, 44, "tongue screen: a hole on the tongue (wide)",
                  _cavity(52, 44, [1, 0.9, 1.04, 0.94, 1, 0.88, 1.02, 0.95],
                          ((20, 19), (30, 24)), "tongue hole 1"))
    yield Picture("tongue_cavity2.png", 46, 42, "tongue screen: a hole on the tongue (round)",
                  _cavity(46, 42, [1, 0.95, 1.02, 0.92, 1, 0.96],
                          ((18, 23), (27, 19)), "tongue hole 2"))
    for stem, base, rim, title in STAINS:
        for frame in (1, 2):
            yield Picture(f"{stem}{frame}.png", 76, 68,
                          f"tongue screen: {title}, wiggle frame {frame} of 2",
                          _stain(76, 68, base, rim, frame, f"{title} {frame}"))
