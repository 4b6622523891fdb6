"""The teeth screen laid out as the screen builds it, for previews with art/tools/compose.py.

Each scene is a list of (name, x, y, z, opacity, scale, rotation) in design points, in the
order the screen adds its children (equal z draw in that order).
"""

from __future__ import annotations

from pathlib import Path

import teeth_kit as K

C = ("c", "c")
MID = (512, 384)

NAMES = {
    "girl": dict(closed="demo2.png", open="LIPS1_IPAD.png", lips2="LIPS2_IPAD.png", lips3="LIPS3_IPAD.png",
                 lips4="LIPS4_IPAD.png", water="girlwaterani%d_ipad.png", black="black_teeth%d.png",
                 extra="extrateeth_%d.png", thumb="teeth_thumb%d.png", up="braces_btn1.png", dn="braces_btn2.png",
                 shelf_z=6),
    "boy": dict(closed="normal-lips.png1.png", open="LIPS1_IPAD_boy.png", lips2="LIPS2_IPAD_boy.png",
                lips3="LIPS3_IPAD_boy.png", lips4="LIPS4_IPAD_boy.png", water="boywaterani%d_ipad.png",
                black="boy_black_teeth%d.png", extra="extra_teeth_boy%d.png", thumb="thumb%d.png",
                up="up_boy.png", dn="dwn_boy.png", shelf_z=7),
}

THUMBS = [(412, 577), (621, 578), (415, 430), (627, 431), (418, 294), (631, 295)]

# tools: shelf position, tip offset from the finger, rotation while held
TOOLS = {
    "cavity_remover_btn.png": ((517, 135), (-75, 110), 0),
    "brush.png": ((536, 126), (30, 140), 0),
    "germs_remover_btn1.png": ((517, 135), (-10, 160), -90),
    "black_dent_remover_ani1.png": ((517, 135), (10, 110), 0),
    "blackdot_remover_btn1.png": ((517, 135), (-10, 160), -90),
    "reddot_remover1.png": ((517, 135), (-10, 160), -90),
}


def tooth_name(who, t):
    if who == "girl":
        return f"teeth{t.n}_up.png" if t.row == "up" else f"teeth{t.n}_dwn.png"
    return f"teeth{t.n}_up_boy.png" if t.row == "up" else f"teeth{t.n}_dwn_boy.png"


def white_names():
    out = []
    for i, (x, y) in enumerate(K.BOY_UP_WHITE + K.BOY_DN_WHITE):
        n = i + 1
        nm = f"teeth{n}_up_white_boy.png" if n <= 10 else f"teeth{n}_dwn_white_boy.png"
        out.append((nm, x, y))
    return out


def mouth_layers(who, open_mouth=True, water=6, dots=None, germs=None, cavities=range(6), black=(0, 1, 2),
                 replaced=None, bubbles=0, braces=0):
    """The screen's layers from the mouth to the foam.

    dots: list of (picture, tooth number); germs: list of (colour, tooth number, frame);
    replaced: {black tooth index: choice}; bubbles: foam opacity; braces: 0, 1 or 2 fitted.
    """
    p = K.PATIENTS[who]
    n = NAMES[who]
    items = []
    mouth = (n["open"], *C, 1) if open_mouth else (n["closed"], *C, 6)
    items.append(mouth)
    if water:
        items.append((n["water"] % water, *C, 2))
    items += [(n["lips2"], *C, 3), (n["lips3"], *C, 3)]
    hidden = set()
    for k, ch in (replaced or {}).items():
        hidden.add(K.BLACK_TEETH[who][k][1])
    for t in p.teeth:
        if t.n not in hidden:
            items.append((tooth_name(who, t), t.x, t.y, 3))
    if who == "boy":
        items += [(nm, x, y, 3) for nm, x, y in white_names()]
    for k in black:
        if replaced and k in replaced:
            continue
        (x, y), _ = K.BLACK_TEETH[who][k]
        items.append((n["black"] % (k + 1), x, y, 4))
    for k in cavities:
        x, y = K.CAVITIES[who][k]
        items.append((f"cavity{k + 1}.png", x, y, 5))
    for pic, tn in dots or []:
        t = p.tooth(tn)
        items.append((pic, t.x, t.y, 3))
    for colour, tn, frame in germs or []:
        t = p.tooth(tn)
        items.append((f"{colour}_teeth{frame}.png", t.x, t.y, 5))
    if bubbles:
        for i, (x, y, k) in enumerate(K.BUBBLES[who]):
            items.append(("brush_bubble.png", x, y, 20000, bubbles, k))
    items.append((n["lips4"], *C, 4))
    for k, ch in (replaced or {}).items():
        (x, y), _ = K.BLACK_TEETH[who][k]
        items.append((n["extra"] % ch, x, y, 3))
    if braces >= 1:
        bx, by = K.BRACES[who]["up"][0]
        items.append((n["up"], bx, by, 20000))
    if braces >= 2:
        bx, by = K.BRACES[who]["dn"][0]
        items.append((n["dn"], bx, by, 20000))
    return items


def shelf_layers(who, tool=None, tool_pos=None):
    n = NAMES[who]
    # the arrows are laid out 700 apart edge to edge: 124 wide, centres 512 -/+ 412
    items = [("shelf.png", 512, 129, n["shelf_z"]),
             ("PRE.png", 100, 130, 6, 100), ("NEXT.png", 924, 130, 6)]
    if tool:
        x, y = tool_pos or (517, 135)
        items.append((tool, x, y, 20000))
    return items


def hint(held=True):
    return [("REMOVE_CAVITY.png", 139 if held else -200, 317, 6)]


def probe_marks(points, who):
    pic = "black_dot4.png" if who == "girl" else "largeBrush copy.png"
    return [(pic, x, y, 100, 200) for x, y in points]


def scenes():
    """name -> item list for every preview."""
    out = {}
    for who in ("girl", "boy"):
        p = K.PATIENTS[who]
        ts = [t.n for t in p.teeth]
        out[f"{who}_closed"] = (mouth_layers(who, open_mouth=False, water=0,
                                             dots=[("black_dot1.png", 3), ("red_dot2.png", 7)],
                                             germs=[("blue", 2, 1)], cavities=range(6), black=(0, 1, 2))
                                + shelf_layers(who, "cavity_remover_btn.png") + hint(False)
                                + [("MENU.png", 112, 584, 200000)])
        # a tool in hand: open mouth, water frame 6, dirt everywhere, some foam
        dots = [("black_dot1.png", 2), ("black_dot3.png", 9 if who == "girl" else 12),
                ("black_dot5.png", 13 if who == "girl" else 17), ("red_dot1.png", 4), ("red_dot3.png", 10),
                ("red_dot2.png", 6 if who == "girl" else 8), ("red_dot4.png", 15 if who == "girl" else 2)]
        germs = [("blue", 1 if who == "girl" else 4, 1), ("green", 7 if who == "girl" else 16, 2),
                 ("purple", 3 if who == "girl" else 8, 1)]
        tx, ty = (430, 330)
        out[f"{who}_open"] = (mouth_layers(who, dots=dots, germs=germs, bubbles=0)
                              + shelf_layers(who) + hint(True)
                              + [("brush_bubble.png", x, y, 20000, 230, k)
                                 for (x, y, k) in K.BUBBLES[who][::4]]
                              + [("brush.png", tx, ty, 20000)] + [("MENU.png", 112, 584, 200000)])
        # every kind of dot and germ on every tooth that can carry it (checked by eye)
        out[f"{who}_dots"] = mouth_layers(who, water=0, cavities=(), black=(),
                                          dots=[(("black_dot1.png", "black_dot3.png", "black_dot5.png",
                                                  "red_dot1.png", "red_dot3.png", "red_dot2.png",
                                                  "red_dot4.png")[n % 7], n) for n in ts])
        out[f"{who}_germs"] = mouth_layers(who, water=0, cavities=(), black=(),
                                           germs=[(("blue", "green", "purple")[n % 3], n, 1 + n % 2)
                                                  for n in ts if n % 2 == 1])
        out[f"{who}_germs2"] = mouth_layers(who, water=0, cavities=(), black=(),
                                            germs=[(("blue", "green", "purple")[n % 3], n, 1 + n % 2)
                                                   for n in ts if n % 2 == 0])
        # black teeth replaced, braces fitted
        out[f"{who}_done"] = (mouth_layers(who, water=0, cavities=(), black=(0, 1, 2),
                                           replaced={0: 1, 1: 3, 2: 2}, braces=2)
                              + shelf_layers(who))
        # the way out: both braces fitted, the shelf and buttons gone, the next button up
        out[f"{who}_finished"] = (mouth_layers(who, water=0, cavities=(), black=(), braces=2)
                                  + [("next_view.png", 929, 630, 200000)])
        out[f"{who}_black"] = (mouth_layers(who, water=11, cavities=(), black=(0, 1, 2))
                               + probe_marks(K.BLACK_PROBES[who], "girl"))
        # the tooth panel over the screen
        out[f"{who}_panel"] = (mouth_layers(who, water=3, cavities=(1, 3))
                               + shelf_layers(who) + [("teeth_bg.png", 512, 384, 21000),
                                                      ("teeth_sideview.png", 519, 445, 21000),
                                                      ("teeth_close.png", 730, 620, 21000)]
                               + [(NAMES[who]["thumb"] % i, x, y, 21000) for i, (x, y) in enumerate(THUMBS)])
        # the water rising, frame by frame, on the open mouth alone
        for fr in (1, 3, 6, 9, 11):
            out[f"{who}_water{fr}"] = mouth_layers(who, water=fr, cavities=(), black=())
    # every tool held at one finger point, its tip marked by the probe
    finger = (560, 300)
    for tool, (rest, off, rot) in TOOLS.items():
        nm = tool.split(".")[0]
        out[f"tool_{nm}"] = (mouth_layers("girl", water=0, cavities=range(6)) + shelf_layers("girl")
                             + [(tool, finger[0], finger[1], 20000, 255, 1, rot),
                                ("black_dot4.png", finger[0] + off[0], finger[1] + off[1], 30000, 255)])
    # the shower and the suction tool at rest and while working
    out["tool_shower"] = (mouth_layers("girl", water=4, cavities=()) + shelf_layers("girl")
                          + [("shower.png", 180, 180, 20000), ("black_dot4.png", 180 + 315, 180 + 320, 30000)])
    out["tool_shower_rest"] = (mouth_layers("girl", open_mouth=False, water=0, cavities=())
                               + shelf_layers("girl", "shower.png", (280, -50)))
    out["tool_suction"] = (mouth_layers("girl", water=8, cavities=()) + shelf_layers("girl")
                           + [("remove_water.png", 760, 120, 20000), ("black_dot4.png", 510, 470, 30000)])
    out["tool_suction_rest"] = (mouth_layers("girl", open_mouth=False, water=0, cavities=())
                                + shelf_layers("girl", "remove_water.png", (740, -50)))
    out["shelf_tools"] = (mouth_layers("girl", open_mouth=False, water=0, cavities=())
                          + shelf_layers("girl")
                          + [("braces_btn1.png", 504, 157, 20000), ("braces_btn2.png", 504, 80, 20000)])
    return out


def write_previews(out_dir: Path, res: Path, compose, only=None):
    out_dir.mkdir(parents=True, exist_ok=True)
    written = []
    for name, items in scenes().items():
        if only and only not in name:
            continue
        path = out_dir / f"{name}.png"
        warnings = compose(path, items, res, "#000000", False)
        for w in warnings:
            print(f"{name}: {w}")
        written.append(path)
    return written
