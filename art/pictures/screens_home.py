"""Home screen pictures: the sky background, the title lettering, the three germ
characters (two frames each) and the pipe at the left edge."""

import math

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


TITLE_W, TITLE_H = 520, 260


def title():
    defs, body = kit.title_logo("t", TITLE_W / 2 - 4, 6, 1.0)
    return Picture("name-ipad.png", TITLE_W, TITLE_H, "home screen: the game's title lettering",
                   style.svg(TITLE_W, TITLE_H, body, defs, "Little Dentist title"))


W, H = 1024, 768

# where the home screen's characters stand, in picture pixels (y down); the scenery is
# drawn around them so the germs have somewhere to stand
PURPLE_FEET = (338, 189)     # rocks about this point, on the high cloud
GREEN_FEET = (611, 247)      # hops on the middle cloud
RED_FEET = (234, 394)        # hops on the hill top by the pipe
PIPE_MOUTH = (165, 255)      # the shower pours from here


def hill(d, fill, sw=style.STROKE):
    return f'<path d="{d}" fill="{fill}" {style.outline(sw)}/>'


def flower(x, y, r, petal):
    out = ""
    for i in range(5):
        a = i * 72 - 90
        px, py = x + r * 0.9 * math.cos(math.radians(a)), y + r * 0.9 * math.sin(math.radians(a))
        out += f'<circle cx="{kit.f(px)}" cy="{kit.f(py)}" r="{kit.f(r * 0.62)}" fill="{petal}" {style.outline(2.5)}/>'
    out += f'<circle cx="{kit.f(x)}" cy="{kit.f(y)}" r="{kit.f(r * 0.55)}" fill="{style.SUN}" {style.outline(2.5)}/>'
    return out


def tree(x, ground, h, crown):
    trunk = f'<rect x="{x - 9}" y="{ground - h * 0.45}" width="18" height="{h * 0.45 + 6}" rx="6" fill="#b07a4f" {style.outline(5)}/>'
    top = (f'<path d="{kit.blob(x, ground - h * 0.7, h * 0.34, h * 0.3, 7, 0.07)}" fill="url(#{crown})" {style.outline(5)}/>'
           + style.shine(x - h * 0.12, ground - h * 0.84, h * 0.09, h * 0.05, 0.5))
    return trunk + top


def clinic(x0, ground):
    """The little dental clinic on the right: white house, pink roof, a tooth sign."""
    w, h = 150, 170
    x1 = x0 + w
    wall_top = ground - h
    out = (f'<rect x="{x0}" y="{wall_top}" width="{w}" height="{h + 6}" rx="10" fill="url(#wallg)" {style.outline()}/>'
           # roof
           f'<path d="M{x0 - 18},{wall_top + 8} L{x0 + w / 2},{wall_top - 62} L{x1 + 18},{wall_top + 8} Z" '
           f'fill="url(#roofg)" {style.outline()}/>'
           # round sign with a tooth on the roof
           f'<circle cx="{x0 + w / 2}" cy="{wall_top - 16}" r="24" fill="#ffffff" {style.outline(5)}/>'
           f'<path d="{kit.tooth_path(x0 + w / 2, wall_top - 16, 26, 28)}" fill="{style.SKY}" {style.outline(3.5)}/>'
           # door and windows
           f'<rect x="{x0 + w / 2 - 22}" y="{ground - 70}" width="44" height="76" rx="20" fill="{style.SKY_DEEP}" {style.outline(5)}/>'
           f'<circle cx="{x0 + w / 2 + 10}" cy="{ground - 32}" r="4" fill="{style.LEMON}"/>')
    for wx in (x0 + 14, x1 - 50):
        out += (f'<rect x="{wx}" y="{wall_top + 24}" width="36" height="36" rx="8" fill="{style.SKY}" {style.outline(5)}/>'
                f'<path d="M{wx + 18},{wall_top + 26} L{wx + 18},{wall_top + 58} M{wx + 2},{wall_top + 42} L{wx + 34},{wall_top + 42}" '
                f'stroke="{style.OUTLINE}" stroke-width="3"/>')
    # a red cross plate beside the door
    out += (f'<rect x="{x1 - 38}" y="{ground - 64}" width="26" height="26" rx="6" fill="#ffffff" {style.outline(3.5)}/>'
            f'<path d="M{x1 - 25},{ground - 58} L{x1 - 25},{ground - 44} M{x1 - 32},{ground - 51} L{x1 - 18},{ground - 51}" '
            f'stroke="{style.CORAL}" stroke-width="5" stroke-linecap="round"/>')
    return out


SUN = (948, 78)     # the sun's centre, top right


def sun_rays():
    """The sun's soft rays (they reach past the picture's right edge)."""
    sx, sy = SUN
    rays = ""
    for i in range(12):
        a = math.radians(i * 30 + 8)
        p = [(sx + 70 * math.cos(a - 0.12), sy + 70 * math.sin(a - 0.12)),
             (sx + 118 * math.cos(a), sy + 118 * math.sin(a)),
             (sx + 70 * math.cos(a + 0.12), sy + 70 * math.sin(a + 0.12))]
        rays += f'<polygon points="{kit.pts(p)}" fill="{style.LEMON}" opacity="0.55"/>'
    return rays


def background():
    defs = (kit.vgrad("sky", style.SKY_DEEP, "#dff4ff", [(0, style.SKY_DEEP), (0.55, style.SKY), (1, "#e4f6ff")])
            + kit.grad("cloudg", "#e8f3ff", 0.9, 0.4, 0.2)
            + kit.grad("sung", style.SUN, 0.6, 0.4, 0.35)
            + kit.vgrad("hillback", kit.light(style.MINT, 0.3), style.MINT)
            + kit.vgrad("hillfront", kit.light(style.LEAF, 0.35), style.GRASS)
            + kit.vgrad("hillleft", kit.light(style.LEAF, 0.25), kit.mix(style.LEAF, style.GRASS, 0.5))
            + kit.grad("crowng", style.LEAF, 0.4)
            + kit.grad("crowng2", style.MINT_DEEP, 0.45)
            + kit.vgrad("wallg", "#ffffff", "#f1ece0")
            + kit.vgrad("roofg", kit.light(style.PINK, 0.2), style.CORAL)
            + kit.vgrad("pond", style.WATER, style.SKY_DEEP))
    b = f'<rect width="{W}" height="{H}" fill="url(#sky)"/>'
    # sun with soft rays in the top right corner
    sx, sy = SUN
    b += sun_rays() + f'<circle cx="{sx}" cy="{sy}" r="60" fill="url(#sung)" {style.outline()}/>'
    b += style.shine(sx - 22, sy - 22, 16, 10, 0.6)
    # a faint rainbow band far behind everything
    for k, col in enumerate((style.CORAL, style.SUN, style.LEMON, style.LEAF, style.SKY_DEEP, style.LILAC)):
        r = 560 - k * 16
        b += (f'<path d="M{512 - r},{700} A{r},{r * 0.82} 0 0 1 {512 + r},{700}" fill="none" stroke="{col}" '
              f'stroke-width="16" opacity="0.22"/>')
    # distant small clouds
    b += kit.cloud(560, 96, 150, 44, sw=5)
    b += kit.cloud(250, 60, 120, 36, sw=5)
    b += kit.cloud(760, 400, 130, 40, sw=5)
    # the two stage clouds the purple and green germs stand on (their feet sink in a bit)
    px, py = PURPLE_FEET
    b += kit.cloud(px + 6, py + 8, 250, 62)
    gx, gy = GREEN_FEET
    b += kit.cloud(gx - 4, gy + 8, 236, 60)
    # back hills
    b += hill("M-20,640 C120,560 300,560 430,610 C560,540 760,520 900,580 C980,610 1020,600 1050,590 L1050,800 L-20,800 Z",
              "url(#hillback)")
    # the left hill the red germ stands on, the pond the pipe fills
    rx, ry = RED_FEET
    b += hill(f"M-30,{ry + 30} C60,{ry - 14} {rx - 60},{ry - 8} {rx + 10},{ry - 2} "
              f"C{rx + 110},{ry + 4} {rx + 190},{ry + 70} {rx + 290},{ry + 190} "
              f"C{rx + 340},{ry + 250} {rx + 380},{ry + 300} {rx + 420},{ry + 370} L-30,800 Z", "url(#hillleft)")
    b += (f'<ellipse cx="{PIPE_MOUTH[0] - 6}" cy="{ry + 38}" rx="62" ry="15" fill="url(#pond)" {style.outline(5)}/>'
          f'<ellipse cx="{PIPE_MOUTH[0] - 24}" cy="{ry + 33}" rx="20" ry="4" fill="#ffffff" opacity="0.6"/>')
    b += tree(34, ry + 96, 120, "crowng2")
    # front hills and the clinic
    b += clinic(862, 708)
    b += hill("M-20,720 C200,660 420,690 560,700 C720,664 900,676 1050,700 L1050,800 L-20,800 Z", "url(#hillfront)")
    b += tree(790, 690, 110, "crowng")
    for x, y, r, c in ((40, 745, 9, "#ffffff"), (118, 728, 8, style.PINK), (330, 712, 9, "#ffffff"),
                       (470, 742, 8, style.LILAC), (690, 728, 9, "#ffffff"), (962, 742, 9, style.PINK),
                       (300, 470, 8, "#ffffff"), (196, 520, 7, style.PINK)):
        b += flower(x, y, r, c)
    # a few soap bubbles floating up: this is a clean place
    for x, y, r in ((470, 250, 14), (486, 212, 9), (748, 150, 12), (200, 130, 10), (690, 320, 8)):
        b += (f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" fill-opacity="0.25" stroke="#ffffff" stroke-width="3" opacity="0.9"/>'
              + style.shine(x - r * 0.35, y - r * 0.35, r * 0.25, r * 0.18, 0.9))
    return Picture("bg.png", W, H, "home screen: background, sky with clouds, hills and the clinic",
                   style.svg(W, H, b, defs, "home background"))


# the pipe picture: placed by its centre at design (-80, 325), so it covers picture
# pixels x -360..200 and y 183..703 of the window; only its right end shows
PIPE_W, PIPE_H = 560, 520
PIPE_X0, PIPE_Y0 = -80 - PIPE_W // 2, (768 - 325) - PIPE_H // 2


def pipe():
    mx, my = PIPE_MOUTH[0] - PIPE_X0, PIPE_MOUTH[1] - PIPE_Y0      # mouth in picture pixels
    r = 21                                                          # pipe radius
    cy = my - 24                                                    # horizontal run
    bend_x = mx - 42
    defs = (f'<linearGradient id="pipeg" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{style.METAL_DEEP}"/><stop offset="0.3" stop-color="#ffffff"/>'
            f'<stop offset="0.7" stop-color="{style.METAL}"/><stop offset="1" stop-color="{style.METAL_DEEP}"/></linearGradient>'
            f'<linearGradient id="ringg" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{kit.dark(style.SKY_DEEP, 0.2)}"/><stop offset="0.35" stop-color="{kit.light(style.SKY_DEEP, 0.5)}"/>'
            f'<stop offset="1" stop-color="{kit.dark(style.SKY_DEEP, 0.25)}"/></linearGradient>')
    # the pipe's centre line: straight out of the wall, then bending down to the spout
    ang = math.radians(32)      # the shower leaves a little below horizontal
    ex, ey = mx - math.cos(ang) * 22, my - math.sin(ang) * 22
    # the bend's control point sits on the straight run and on the spout's axis, so the
    # pipe meets the nozzle square
    qx = ex - (ey - cy) / math.tan(ang)
    line = f"M-10,{cy} L{kit.f(min(bend_x, qx - 10))},{cy} Q{kit.f(qx)},{cy} {kit.f(ex)},{kit.f(ey)}"
    b = (f'<path d="{line}" fill="none" stroke="{style.OUTLINE}" stroke-width="{2 * r + 12}" stroke-linecap="butt"/>'
         f'<path d="{line}" fill="none" stroke="url(#pipeg)" stroke-width="{2 * r}" stroke-linecap="butt"/>')
    # the spout: a flared nozzle pointing down to the right, its dark opening at the mouth
    rot = math.degrees(ang)
    b += (f'<g transform="translate({kit.f(mx)},{kit.f(my)}) rotate({kit.f(rot)})">'
          f'<path d="M-30,{-r - 4} L0,{-r - 11} L0,{r + 11} L-30,{r + 4} Z" fill="url(#ringg)" {style.outline(5)}/>'
          f'<path d="M-26,{-r + 2} L-4,{-r - 4}" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.6"/>'
          f'<ellipse cx="0" cy="0" rx="9" ry="{r + 11}" fill="{kit.dark(style.SKY_DEEP, 0.3)}" {style.outline(5)}/>'
          f'<ellipse cx="1" cy="0" rx="5" ry="{r + 4}" fill="{style.OUTLINE}"/>'
          f'<ellipse cx="2" cy="3" rx="3" ry="{r - 6}" fill="{style.WATER}"/>'
          f'</g>')
    # collars along the straight part, and the wall plate at the window's left edge
    for x in (PIPE_W // 2 + 80 - 40, bend_x - 40):
        b += f'<rect x="{x}" y="{cy - r - 6}" width="20" height="{2 * r + 12}" rx="6" fill="url(#ringg)" {style.outline(5)}/>'
    wall = -PIPE_X0            # window x 0 in picture pixels
    b += (f'<rect x="{wall - 40}" y="{cy - 44}" width="54" height="88" rx="12" fill="{style.LILAC}" {style.outline(5)}/>'
          f'<circle cx="{wall + 1}" cy="{cy - 30}" r="4.5" fill="{style.OUTLINE}"/>'
          f'<circle cx="{wall + 1}" cy="{cy + 30}" r="4.5" fill="{style.OUTLINE}"/>')
    # a little tap wheel on top of the pipe
    tx = bend_x - 70
    b += (f'<rect x="{tx - 5}" y="{cy - r - 22}" width="10" height="22" fill="{style.METAL_DEEP}" {style.outline(4)}/>'
          f'<ellipse cx="{tx}" cy="{cy - r - 24}" rx="24" ry="8" fill="{style.CORAL}" {style.outline(4.5)}/>'
          f'<ellipse cx="{tx}" cy="{cy - r - 26}" rx="9" ry="3" fill="#ffffff" opacity="0.6"/>')
    return Picture("pipe.png", PIPE_W, PIPE_H, "home screen: water pipe at the left edge, the shower pours from its spout",
                   style.svg(PIPE_W, PIPE_H, b, defs, "home pipe"))


def pictures():
    yield from germs()
    yield title()
    yield background()
    yield pipe()
