"""Packs each screen's pictures into atlas pages (the art build's last step).

A sheet is the list of pictures one screen draws, in drawing order. Each set
(1x, and the sharp set in 2x/) gets its own pages of at most PAGE x PAGE
pixels. Every picture is trimmed to its visible pixels (one transparent row
and column kept on each trimmed side, so that filtering at a trimmed edge
meets what it met before) and placed with a gutter; a picture's edge that is
also the edge of the picture is extruded into the gutter, as the texture's
own edge clamp did. Pictures go onto the pages in sheet order, so a screen
that draws them in that order changes page as seldom as it can; a group of
them (between two new-page marks, or the whole sheet) that fits on one page
is packed there tallest first, the tightest way.

The result, per picture: the page, the rectangle on it, where that
rectangle lies in the picture (left, top) and whether the picture is opaque
everywhere. A picture with no visible pixel gets an empty rectangle.
"""

from __future__ import annotations

from dataclasses import dataclass

PAGE = 2048
GUTTER = 2      # pixels between two rectangles on a page (one each side is extruded)


@dataclass
class Placement:
    name: str           # the picture's file name (as the game names it)
    page: str           # the page's file name ("" for an empty picture)
    x: int = 0          # the rectangle on the page
    y: int = 0
    w: int = 0
    h: int = 0
    left: int = 0       # the rectangle's top-left corner in the picture
    top: int = 0
    opaque: bool = False


def trim_box(img):
    """The rectangle to keep: the visible pixels and one transparent pixel
    beyond them where the picture has it. None when nothing is visible."""
    alpha = img.getchannel("A")
    box = alpha.getbbox()
    if box is None:
        return None
    x0, y0, x1, y1 = box
    return (max(0, x0 - 1), max(0, y0 - 1), min(img.width, x1 + 1), min(img.height, y1 + 1))


class Shelves:
    """Skyline packing of one page: the lowest place where a rectangle fits,
    leftmost on ties."""

    def __init__(self, size: int):
        self.size = size
        self.sky = [(0, 0, size)]  # (x, y, width) segments, left to right

    def place(self, w: int, h: int):
        best = None
        for i in range(len(self.sky)):
            x = self.sky[i][0]
            if x + w > self.size:
                break
            # The top of the segments this rectangle would rest on.
            y, span, j = 0, 0, i
            while span < w:
                sx, sy, sw = self.sky[j]
                y = max(y, sy)
                span = sx + sw - x
                j += 1
            if y + h > self.size:
                continue
            if best is None or y < best[1]:
                best = (x, y, i)
        if best is None:
            return None
        x, y, i = best
        self._raise(x, y + h, w)
        return x, y

    def _raise(self, x: int, top: int, w: int):
        out = []
        for sx, sy, sw in self.sky:
            end = sx + sw
            if end <= x or sx >= x + w:
                out.append((sx, sy, sw))
                continue
            if sx < x:
                out.append((sx, sy, x - sx))
            if end > x + w:
                out.append((x + w, sy, end - (x + w)))
        out.append((x, top, w))
        out.sort()
        merged = []
        for seg in out:
            if merged and merged[-1][1] == seg[1] and merged[-1][0] + merged[-1][2] == seg[0]:
                px, py, pw = merged[-1]
                merged[-1] = (px, py, pw + seg[2])
            else:
                merged.append(seg)
        self.sky = merged

    def used(self):
        return max((sy for _, sy, _ in self.sky), default=0)


def pack(sheet: str, pictures, page_name, page=PAGE):
    """pictures: (name, RGBA image) in drawing order, and None where the next
    picture starts a new page. page_name(n) names page n. Returns (placements,
    pages as (file name, RGBA image)). A picture larger than a page is left
    out (it stays a picture of its own)."""
    from PIL import Image

    placements = []
    boxes = []
    for entry in pictures:
        if entry is None:
            boxes.append(None)
            continue
        name, img = entry
        box = trim_box(img)
        if box is None:
            placements.append(Placement(name, ""))
            continue
        w, h = box[2] - box[0], box[3] - box[1]
        if w > page or h > page:
            continue
        boxes.append((name, img, box))

    # Each rectangle keeps a gutter of half the width all round; the page's
    # own edges need none (the texture's edge clamp is the picture's), so the
    # packing area is a gutter larger than the page and shifted by half of it.
    # The pictures between two new-page marks are a group. A group that fits
    # on one page goes there tallest first (the tightest packing; within one
    # page the drawing order costs nothing); a larger one fills pages in sheet
    # order.
    groups = [[]]
    for entry in boxes:
        if entry is None:
            groups.append([])
        else:
            groups[-1].append(entry)
    pages = []      # [Shelves, [(name, img, box, x, y)]]
    for group in groups:
        if not group:
            continue
        own = own_page(group, page)
        if own is not None:
            pages.append(own)
            continue
        fresh = True    # every group starts a page of its own
        for name, img, box in group:
            w, h = box[2] - box[0], box[3] - box[1]
            spot = pages[-1][0].place(w + GUTTER, h + GUTTER) if pages and not fresh else None
            fresh = False
            if spot is None:
                pages.append([Shelves(page + GUTTER), []])
                spot = pages[-1][0].place(w + GUTTER, h + GUTTER)
            pages[-1][1].append((name, img, box, spot[0], spot[1]))

    out_pages = []
    for n, (shelves, items) in enumerate(pages):
        fname = page_name(n)
        width = max(x + (box[2] - box[0]) for _, _, box, x, _ in items)
        height = max(y + (box[3] - box[1]) for _, _, box, _, y in items)
        sheet_img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        for name, img, box, x, y in items:
            part = img.crop(box)
            sheet_img.paste(part, (x, y))
            extrude(sheet_img, img, box, x, y)
            a = part.getchannel("A")
            lo, hi = a.getextrema()
            placements.append(Placement(name, fname, x, y, part.width, part.height, box[0], box[1],
                                        lo == 255 and box == (0, 0, img.width, img.height)))
        out_pages.append((fname, sheet_img))
    return placements, out_pages


def own_page(group, page):
    """The group on one page, tallest first, or None when it needs more."""
    shelves, items = Shelves(page + GUTTER), []
    for name, img, box in sorted(group, key=lambda e: (-(e[2][3] - e[2][1]), -(e[2][2] - e[2][0]))):
        w, h = box[2] - box[0], box[3] - box[1]
        spot = shelves.place(w + GUTTER, h + GUTTER)
        if spot is None:
            return None
        items.append((name, img, box, spot[0], spot[1]))
    return [shelves, items]


def extrude(page_img, img, box, x, y):
    """Copies the rectangle's edge rows and columns one pixel outwards where
    the rectangle's edge is the picture's edge (and the page goes on there)."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    pw, ph = page_img.size
    left, right = x0 == 0 and x > 0, x1 == img.width and x + w < pw
    up, down = y0 == 0 and y > 0, y1 == img.height and y + h < ph
    if left:
        page_img.paste(img.crop((x0, y0, x0 + 1, y1)), (x - 1, y))
    if right:
        page_img.paste(img.crop((x1 - 1, y0, x1, y1)), (x + w, y))
    if up:
        page_img.paste(img.crop((x0, y0, x1, y0 + 1)), (x, y - 1))
    if down:
        page_img.paste(img.crop((x0, y1 - 1, x1, y1)), (x, y + h))
    # The corners, where both edges are the picture's.
    for cx, sx, px in ((left, x0, x - 1), (right, x1 - 1, x + w)):
        for cy, sy, py in ((up, y0, y - 1), (down, y1 - 1, y + h)):
            if cx and cy:
                page_img.putpixel((px, py), img.getpixel((sx, sy)))
