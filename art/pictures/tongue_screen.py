"""The tongue screen: the two patient close-ups, the tongue cavities and the germ stains."""

from build import Picture
import style
import tongue_heads
import tongue_spots


def pictures():
    yield Picture("tongue_cleaner_view_girl_character.png", 1024, 768,
                  "tongue screen: the girl, mouth wide open, tongue out",
                  tongue_heads.tongue_face(style.GIRL, True, "girl tongue close-up"))
    yield Picture("boy_tongue_view_character.png", 1024, 768,
                  "tongue screen: the boy, mouth wide open, tongue out",
                  tongue_heads.tongue_face(style.BOY, False, "boy tongue close-up"))
    yield from tongue_spots.pictures()
