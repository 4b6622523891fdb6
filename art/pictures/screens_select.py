"""Patient selection pictures: the waiting-room background and the two patients, two
frames each. A character picture is its tap area, so the canvas hugs the whole figure
(hair, shoes and the waving hand included)."""

from build import Picture

import screens_kit as kit
import style

KID_W, KID_H = 256, 350


def kid_picture(name, role, who, frame):
    defs, body = kit.kid("k", who, frame, KID_W / 2, 12)
    return Picture(name, KID_W, KID_H, role, style.svg(KID_W, KID_H, body, defs, role))


def pictures():
    # the boy rests on frame 1 and waves on frame 2
    yield kid_picture("CHARACTER1ANI1.png", "patient selection: the boy, standing", "boy", 1)
    yield kid_picture("CHARACTER1ANI2.png", "patient selection: the boy, waving", "boy", 2)
    # the girl's animation starts and rests on frame 2, so frame 2 is her calm pose and
    # frame 1 her quick wave
    yield kid_picture("CHARACTER2ANI1.png", "patient selection: the girl, waving", "girl", 2)
    yield kid_picture("CHARACTER2ANI2.png", "patient selection: the girl, standing", "girl", 1)
