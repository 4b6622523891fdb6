"""The finished screen's two patients, as the parts the screen assembles (see
art/lib/finished_kids.py for how the parts line up)."""

import finished_kids


def pictures():
    yield from finished_kids.pictures(finished_kids.GIRL)
    yield from finished_kids.pictures(finished_kids.BOY)
