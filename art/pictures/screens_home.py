"""Home screen pictures: the sky background, the title lettering, the three germ
characters (two frames each) and the pipe at the left edge."""

from build import Picture

import screens_kit as kit
import style


def germ_picture(name, role, w, h, cx, cy, rx, ry, color, frame, kind):
    defs, body = kit.germ("g", cx, cy, rx, ry, color, frame, kind)
    return Picture(name, w, h, role, style.svg(w, h, body, defs, role))


def germs():
    # purple: stands on its cloud and rocks about a point 5 % above its bottom edge,
    # so its feet sit right at the bottom of the canvas
    yield germ_picture("purple_germ1.png", "home screen: purple germ, frame 1 (rocks on its cloud)",
                       156, 160, 78, 95, 54, 52, style.GRAPE, 1, "purple")
    yield germ_picture("purple_germ2.png", "home screen: purple germ, frame 2 (arms up, laughing)",
                       156, 160, 78, 95, 54, 52, style.GRAPE, 2, "purple")
    yield germ_picture("green-germ1.png", "home screen: green germ, frame 1 (hops on its cloud)",
                       146, 140, 73, 70, 52, 50, style.LEAF, 1, "green")
    yield germ_picture("gren-germ2.png", "home screen: green germ, frame 2 (waves, tongue out)",
                       146, 140, 73, 70, 52, 50, style.LEAF, 2, "green")
    yield germ_picture("red_germ1.png", "home screen: red germ, frame 1 (hops and fades by the pipe)",
                       134, 136, 67, 78, 46, 44, style.CORAL, 1, "red")
    yield germ_picture("red_jerm2.png", "home screen: red germ, frame 2 (winks, arms up)",
                       134, 136, 67, 78, 46, 44, style.CORAL, 2, "red")


def pictures():
    yield from germs()
