"""Which pictures share atlas pages: one sheet per screen, its pictures in the
order the screen draws them (lowest first). Patterns are shell-style (fnmatch)
over the pictures' file names; a picture matches the first pattern of a sheet
that names it, and may be on several sheets (the shared buttons are on the
sheet of every screen that shows them, so each screen draws from its own pages).

Left out on purpose: the side art (drawn only beside the design area), the
particle textures (their own blend, so their own batch anyway) and the tooth
panel's backdrop (a full-window picture shown only while the panel is open).
A picture on no sheet, or too large for a page, is drawn from its own file.

NEW_PAGE in a sheet starts a new page of the sharp set there (the 1x pages, a
quarter of the size, are packed straight through): the teeth screen's pictures
come in groups that show at different times (the water, the tools of the first
tasks, the pliers with the tooth panel, the tools of the last four), and a page
no picture of which is drawn any more gives its memory back.
"""

NEW_PAGE = "|"

TREATMENT_UI = ["shelf.png", "PRE.png", "NEXT.png"]
TOP_MENU = ["MENU.png", "setting.png", "HOME.png", "soundon.png", "soundof.png"]

# The tools and the task titles, by the tasks that show them: drill, brush and shower;
# the germ remover; the pliers (with the tooth panel); the dot removers, the water
# remover and the braces.
TEETH_FIRST_TASKS = [
    "REMOVE_CAVITY.png", "BRUSH_WITH_BUBBLES.png", "WASH_WITH_WATER.png",
    "brush_bubble.png", "brush.png", "brush_btn.png", "shower.png", "cavity_remover_btn.png",
]
TEETH_GERMS = ["REMOVE_GERMS.png", "germs_remover_btn?.png"]
TEETH_PLIERS = ["REMOVE_BLACK_DENT.png", "black_dent_remover_*.png"]
TEETH_LAST_TASKS = [
    "REMOVE_BALCK_DOT.png", "REMOVE_RED_DOT.png", "REMOVE_WATER_hint.png", "SET_BRACES.png",
    "blackdot_remover_btn?.png", "reddot_remover?.png", "remove_water.png",
]
TEETH_DIRT = [
    "black_dot?.png", "red_dot?.png",
]
# The wordless guide: the task markers over the resting tools, then the glows and
# the pointing hand over them.
GUIDE = ["task_marker.png", "task_marker_done.png", "hint_glow.png", "hint_hand.png"]
TEETH_MIDDLE = [
    "largeBrush copy.png", "cavity?.png", "blue_teeth?.png", "green_teeth?.png", "purple_teeth?.png",
    "*_plop.png",
]


def teeth(face, water, lips, teeth_rows, black, extra, closed, braces, thumbs):
    # First what every task shows (the face, the mouth, the shelf's buttons, the guide,
    # the menu), then each group that shows only for a while on pages of its own.
    return ([face, lips[0], lips[1]] + teeth_rows + TEETH_DIRT + [black] + extra + [lips[2]]
            + TEETH_MIDDLE + [closed, "cavity_piece.png"] + TREATMENT_UI + GUIDE + ["teeth_bgTrasparent.png"]
            + TOP_MENU + ["next_view.png"]
            + [NEW_PAGE, water]
            + [NEW_PAGE] + TEETH_FIRST_TASKS
            + [NEW_PAGE] + TEETH_GERMS
            + [NEW_PAGE] + TEETH_PLIERS + ["teeth_sideview.png", "teeth_close.png", thumbs]
            + [NEW_PAGE] + TEETH_LAST_TASKS + braces)


def tongue(character):
    return ([character, "tongue_cavity?.png", "tongue_*blue?.png", "tongue_yellow?.png"] + TREATMENT_UI
            + ["REMOVE_TONGUE_CAVITY.png", "TONGUE_GERMS_REMOVER.png", "MOUTH_FRESHNER.png", "black_dot4.png",
               "cavity_remover_btn_tongue*.png", "germs_remover_btn?.png", "spray?.png",
               "mouth_freshner_tongue.png"] + GUIDE + TOP_MENU)


SHEETS = {
    "splash": ["splash_tessurik_landscape.png", "play_portrait.png"],
    "home": ["bg.png", "name-ipad.png", "play.png", "purple_germ?.png", "green-germ1.png", "gren-germ2.png",
             "red_germ1.png", "red_jerm2.png", "pipe.png", "soundon.png", "soundof.png", "SHARE.png"],
    "level": ["BG_level.png", "CHARACTER?ANI?.png", "HOME.png", "soundon.png", "soundof.png"],
    "teeth_girl": teeth("LIPS1_IPAD.png", "girlwaterani*_ipad.png",
                        ["LIPS2_IPAD.png", "LIPS3_IPAD.png", "LIPS4_IPAD.png"],
                        ["teeth*_up.png", "teeth*_dwn.png"], "black_teeth?.png", ["extrateeth_?.png"],
                        "demo2.png", ["braces_btn?.png"], "teeth_thumb?.png"),
    "teeth_boy": teeth("LIPS1_IPAD_boy.png", "boywaterani*_ipad.png",
                       ["LIPS2_IPAD_boy.png", "LIPS3_IPAD_boy.png", "LIPS4_IPAD_boy.png"],
                       ["teeth*_up_boy.png", "teeth*_dwn_boy.png", "teeth*_white_boy.png"],
                       "boy_black_teeth?.png", ["extra_teeth_boy?.png"], "normal-lips.png1.png",
                       ["up_boy.png", "dwn_boy.png"], "thumb?.png"),
    "tongue_girl": tongue("tongue_cleaner_view_girl_character.png"),
    "tongue_boy": tongue("boy_tongue_view_character.png"),
    # Both patients' finished screen on one sheet: it opens on their shared background.
    "finished": ["normal_view_bg.png", "body_girl.png", "face_girl.png", "hair_girl.png", "ear_girl.png",
                 "girl_*.png", "nose_girl.png", "normal_body_boy.png", "normal_face_boy.png",
                 "normal_hair_boy.png", "ear_boy.png", "boy_white_part.png", "boy_eye_*.png", "boy_happy_1_eyebrow.png",
                 "boy_1_happy_?.png", "normal_nose_boy.png",
                 "left_boy_eye_animation_?.png", "playarea_*.png", "HOME.png", "soundon.png", "soundof.png"],
}


def members(names):
    """Each sheet's pictures, in sheet order, from the pictures made (with the
    sheet's NEW_PAGE marks where they fall between two pictures)."""
    import fnmatch
    out = {}
    for sheet, patterns in SHEETS.items():
        taken, order = set(), []
        for pattern in patterns:
            if pattern == NEW_PAGE:
                if order and order[-1] != NEW_PAGE:
                    order.append(NEW_PAGE)
                continue
            for name in sorted(n for n in names if fnmatch.fnmatchcase(n, pattern)):
                if name not in taken:
                    taken.add(name)
                    order.append(name)
        while order and order[-1] == NEW_PAGE:
            order.pop()
        out[sheet] = order
    return out
