"""Teeth screen: the shelf, the nine tasks' tools and the button to the tongue screen.

A tool's picture is centred on the finger while it is dragged (or on its shelf spot at
rest), so its working point is drawn exactly at the tip offset the screen uses for the
tool's probe; the handle lies under the finger. TIPS lists those offsets in design
points (y up) from the picture's centre, before the tool's rotation while held.
"""

import math

from build import Picture

import style
import teeth_kit as K
from teeth_kit import f

SW = style.STROKE_SMALL + 0.5

SIZES = K.TOOL_SIZES
TIPS = K.TOOL_TIPS
tip_px = K.tool_tip_px


def capsule(x0, x1, r, fill, sw=SW, extra="") -> str:
    """A rounded bar along the x axis from x0 to x1, radius r."""
    return (f'<rect x="{f(x0)}" y="{f(-r)}" width="{f(x1 - x0)}" height="{f(2 * r)}" rx="{f(r)}" '
            f'fill="{fill}" {style.outline(sw)} {extra}/>')


def bar_shine(x0, x1, r, opacity=0.55) -> str:
    return (f'<path d="M{f(x0 + r * 0.8)},{f(-r * 0.48)} L{f(x1 - r * 0.8)},{f(-r * 0.48)}" '
            f'{K.line_attrs(max(2.5, r * 0.28), "#ffffff", opacity)}/>')


def along(x, y, angle, body) -> str:
    """Draw `body` (laid along +x from the origin) from picture point (x, y) at `angle`."""
    return f'<g transform="translate({f(x)},{f(y)}) rotate({f(angle)})">{body}</g>'


# ---- the drill ------------------------------------------------------------------------


def drill():
    name = "cavity_remover_btn.png"
    w, h = SIZES[name]
    tx, ty = tip_px(name)
    end = (w - 30, h - 22)
    ang = math.degrees(math.atan2(end[1] - ty, end[0] - tx))
    L = math.hypot(end[0] - tx, end[1] - ty)
    defs = (K.linear("body", [(0, "#ffffff"), (0.5, K.light(style.SKY, 0.45)), (1, style.SKY_DEEP)], 0, 0, 0, 1)
            + K.linear("metal", [(0, "#ffffff"), (0.5, style.METAL), (1, style.METAL_DEEP)], 0, 0, 0, 1)
            + K.linear("bur", [(0, "#fff6c4"), (0.6, style.SUN), (1, K.dark(style.SUN, 0.3))], 0, 0, 0, 1))
    b = ""
    # the hose leaving the end of the handle
    b += (f'<path d="M{f(L - 8)},0 C{f(L + 10)},0 {f(L + 8)},16 {f(L + 20)},18" {K.line_attrs(16)}/>'
          f'<path d="M{f(L - 8)},0 C{f(L + 10)},0 {f(L + 8)},16 {f(L + 20)},18" {K.line_attrs(9, style.MINT_DEEP)}/>')
    # handle, grip rings, neck, head and the bur that ends at the tip
    b += capsule(66, L, 24, "url(#body)") + bar_shine(66, L, 24)
    for x in (L - 80, L - 66, L - 52):
        b += f'<path d="M{f(x)},-21 L{f(x)},21" {K.line_attrs(5, style.MINT_DEEP)}/>'
    b += (f'<circle cx="{f(L - 128)}" cy="0" r="9" fill="{style.CORAL}" {style.outline(SW * 0.8)}/>'
          f'<path d="{K.rounded_star(L - 168, 1, 11, 5.5, rot=-90)}" fill="{style.LEMON}" {style.outline(SW * 0.7)}/>')
    b += (f'<path d="M40,-11 L70,-17 L70,17 L40,11 Z" fill="url(#metal)" {style.outline(SW)}/>'
          f'<rect x="24" y="-15" width="20" height="30" rx="6" fill="url(#metal)" {style.outline(SW)}/>'
          f'<path d="M2,0 L25,-7 L25,7 Z" fill="url(#bur)" {style.outline(SW * 0.8)}/>'
          f'<path d="M9,-4 L13,4 M15,-6 L19,6" {K.line_attrs(1.6, K.dark(style.SUN, 0.45))}/>')
    body = along(tx, ty, ang, b)
    # a twinkle at the working tip
    body += K.twinkle(tx - 10, ty - 6, 7, style.LEMON, 0.95, 1.5)
    return Picture(name, w, h, "teeth screen: the cavity drill (on the shelf and in the hand; tip at finger + (-75, 110))",
                   style.svg(w, h, body, defs, "drill"))


# ---- the toothbrush -------------------------------------------------------------------


def brush_defs() -> str:
    return K.linear("br_h", [(0, K.light(style.MINT, 0.5)), (0.5, style.MINT), (1, style.MINT_DEEP)], 0, 0, 0, 1)


def brush_art(foot, head, tuft_lift: float = 26.0) -> str:
    """A chunky toothbrush: the handle from `foot` to the head plate at `head`, and the
    bristle tuft standing up from the head (towards the teeth) around the head's x."""
    ang = math.degrees(math.atan2(head[1] - foot[1], head[0] - foot[0]))
    L = math.hypot(head[0] - foot[0], head[1] - foot[1]) + 10
    b = (f'<path d="M0,-17 L{f(L * 0.25)},-17 Q{f(L * 0.4)},-17 {f(L * 0.55)},-11 L{f(L - 24)},-10 '
         f'L{f(L - 24)},10 L{f(L * 0.55)},11 Q{f(L * 0.4)},17 {f(L * 0.25)},17 L0,17 Q-14,17 -14,0 Q-14,-17 0,-17 Z" '
         f'fill="url(#br_h)" {style.outline(SW)}/>'
         f'<path d="M2,-9 L{f(L * 0.3)},-9" {K.line_attrs(5, "#ffffff", 0.5)}/>')
    for k in range(3):
        x = 14 + k * 14
        b += f'<path d="M{f(x)},-14 L{f(x)},14" {K.line_attrs(4.5, style.SKY_DEEP)}/>'
    b += f'<rect x="{f(L - 34)}" y="-12" width="48" height="24" rx="11" fill="url(#br_h)" {style.outline(SW)}/>'
    out = f'<g transform="translate({f(foot[0])},{f(foot[1])}) rotate({f(ang)})">{b}</g>'
    hx, hy = head
    for k, x in enumerate(range(-20, 22, 8)):
        col = "#ffffff" if k % 2 == 0 else style.SKY
        out += (f'<rect x="{f(hx + x - 4)}" y="{f(hy - tuft_lift)}" width="8" height="30" rx="4" fill="{col}" '
                f'{style.outline(SW * 0.6)}/>')
    out += (f'<path d="M{f(hx - 22)},{f(hy - tuft_lift + 6)} Q{f(hx)},{f(hy - tuft_lift - 4)} {f(hx + 22)},'
            f'{f(hy - tuft_lift + 6)}" {K.line_attrs(3, "#ffffff", 0.8)}/>')
    return out


def brush_in_hand():
    name = "brush.png"
    w, h = SIZES[name]
    tx, ty = tip_px(name)
    # the bristles' middle is the tip; the head plate sits just under them
    body = brush_art((28, h - 14), (tx, ty + 12), tuft_lift=27)
    return Picture(name, w, h, "teeth screen: the toothbrush in the hand (bristles at finger + (30, 140))",
                   style.svg(w, h, body, brush_defs(), "toothbrush"))


def brush_on_shelf():
    name = "brush_btn.png"
    w, h = SIZES[name]
    # lying flat on the tray, head to the right, bristles up
    body = brush_art((30, h / 2 + 16), (w - 56, h / 2 + 16), tuft_lift=36)
    return Picture(name, w, h, "teeth screen: the toothbrush lying on the shelf (task 2's tool)",
                   style.svg(w, h, body, brush_defs(), "toothbrush on the shelf"))


# ---- the hand shower ------------------------------------------------------------------


def shower():
    name = "shower.png"
    w, h = SIZES[name]
    tx, ty = tip_px(name)            # where the spray comes out (the jet flies up, a little left)
    defs = (K.linear("sh_m", [(0, "#ffffff"), (0.45, style.METAL), (1, style.METAL_DEEP)], 0, 0, 1, 1)
            + K.linear("sh_b", [(0, K.light(style.SKY, 0.5)), (0.5, style.SKY), (1, style.SKY_DEEP)], 0, 0, 0, 1)
            + K.radial("sh_f", [(0, "#ffffff"), (1, K.light(style.SKY, 0.3))], 0.4, 0.4, 0.7))
    body = ""
    # the hose, coiling in from the bottom left corner
    hose = f"M-20,{h - 20} C140,{h - 10} 180,{h - 150} 300,{h - 230} C360,{h - 270} 380,{h - 300} 404,{h - 330}"
    body += f'<path d="{hose}" {K.line_attrs(30)}/><path d="{hose}" {K.line_attrs(21, style.METAL)}/>'
    body += f'<path d="{hose}" fill="none" stroke="{style.METAL_DEEP}" stroke-width="21" stroke-dasharray="3 9"/>'
    # the rose: a round head whose sprinkler face looks up (and a little left), the
    # spray point in the middle of that face
    hx, hy = tx - 12, ty + 44
    # the handle from the hose up to the underside of the head
    ang = math.degrees(math.atan2(hy + 20 - (h - 330), hx - 22 - 404))
    L = math.hypot(hx - 22 - 404, hy + 20 - (h - 330))
    b = (f'<path d="M0,-24 L{f(L)},-17 L{f(L)},17 L0,24 Q-14,24 -14,0 Q-14,-24 0,-24 Z" fill="url(#sh_b)" '
         f'{style.outline(SW + 1)}/>'
         f'<path d="M6,-12 L{f(L - 30)},-8" {K.line_attrs(6, "#ffffff", 0.55)}/>')
    for k in range(4):
        x = 40 + k * 22
        b += f'<path d="M{f(x)},-20 L{f(x)},20" {K.line_attrs(5, style.SKY_DEEP)}/>'
    b += (f'<circle cx="{f(L * 0.62)}" cy="0" r="11" fill="{style.LEMON}" {style.outline(SW * 0.8)}/>'
          f'<path d="M{f(L * 0.62)},-6 Q{f(L * 0.62 + 6)},2 {f(L * 0.62)},6 Q{f(L * 0.62 - 6)},2 {f(L * 0.62)},-6 Z" '
          f'fill="{style.SKY_DEEP}"/>')
    body += along(404, h - 330, ang, b)
    tilt = -14                 # the face turns a little to the left
    head = (f'<path d="M-40,-30 L40,-30 Q44,8 22,30 Q0,40 -22,30 Q-44,8 -40,-30 Z" fill="url(#sh_m)" '
            f'{style.outline(SW + 1)}/>'
            f'<ellipse cx="0" cy="-30" rx="42" ry="13" fill="url(#sh_f)" {style.outline(SW + 1)}/>')
    for k, (x, y) in enumerate(((-24, -31), (-12, -34), (0, -35), (12, -34), (24, -31), (-16, -27), (-4, -26),
                                (8, -26), (20, -27))):
        head += f'<circle cx="{x}" cy="{y}" r="2.4" fill="{style.SKY_DEEP}"/>'
    head += f'<path d="M-30,-14 Q-28,10 -12,22" {K.line_attrs(5, "#ffffff", 0.6)}/>'
    body += f'<g transform="translate({f(hx)},{f(hy)}) rotate({tilt})">{head}</g>'
    return Picture(name, w, h, "teeth screen: the hand shower, mostly below the window at rest; water leaves "
                   "its head at shower + (315, 320)", style.svg(w, h, body, defs, "hand shower"))


# ---- vibrating hand tools (germ remover, dot removers) --------------------------------


def remover_body(kind, x0, x1, r, base):
    """The hand part of a remover, lying along x from x0 to the nose at x1: each remover
    has a shape of its own, not only a colour, so a child tells them apart on the shelf.
    "egg": a fat, round-backed machine; "slim": a thin pen with a knob at its end;
    "bulb": a squeeze bulb behind a narrow glass tube with the remover's juice in it."""
    b = ""
    if kind == "egg":
        rr = r * 1.35
        b += (f'<path d="M{f(x1)},{f(-r * 0.8)} C{f(x1 - 70)},{f(-rr)} {f(x0 + 10)},{f(-rr * 1.05)} {f(x0)},0 '
              f'C{f(x0 + 10)},{f(rr * 1.05)} {f(x1 - 70)},{f(rr)} {f(x1)},{f(r * 0.8)} Z" fill="url(#bz)" '
              f'{style.outline(SW)}/>'
              f'<path d="M{f(x0 + 30)},{f(-rr * 0.62)} Q{f((x0 + x1) / 2)},{f(-rr * 0.95)} {f(x1 - 30)},{f(-r * 0.62)}" '
              f'{K.line_attrs(max(2.5, r * 0.26), "#ffffff", 0.55)}/>')
        # a round porthole with bubbles in it
        px = x0 + 70
        b += (f'<circle cx="{px}" cy="2" r="{f(r * 0.62)}" fill="{K.light(base, 0.75)}" {style.outline(SW * 0.8)}/>'
              f'<circle cx="{px - 6}" cy="6" r="5" fill="#ffffff" opacity="0.9"/>'
              f'<circle cx="{px + 7}" cy="-4" r="3.5" fill="#ffffff" opacity="0.8"/>')
        lamp_x = x1 - 50
    elif kind == "slim":
        rs = r * 0.68
        b += capsule(x0 + 26, x1, rs, "url(#bz)") + bar_shine(x0 + 26, x1, rs)
        # the faceted grip and the round knob at the end
        b += (f'<path d="M{x0 + 60},{f(-rs * 0.35)} L{x1 - 20},{f(-rs * 0.35)}" {K.line_attrs(2.2, K.dark(base, 0.35), 0.7)}/>'
              f'<path d="M{x0 + 60},{f(rs * 0.35)} L{x1 - 20},{f(rs * 0.35)}" {K.line_attrs(2.2, K.dark(base, 0.35), 0.7)}/>'
              f'<circle cx="{x0 + 16}" cy="0" r="{f(rs + 4)}" fill="{K.light(base, 0.25)}" {style.outline(SW)}/>'
              f'<circle cx="{x0 + 12}" cy="-5" r="4" fill="#ffffff" opacity="0.7"/>')
        lamp_x = x1 - 40
    else:
        rb = r * 1.3
        bx = x0 + rb
        # the glass tube, the juice inside, then the squeeze bulb over its end
        b += (f'<rect x="{f(bx)}" y="{f(-r * 0.55)}" width="{f(x1 - bx)}" height="{f(r * 1.1)}" rx="{f(r * 0.5)}" '
              f'fill="#ffffff" fill-opacity="0.85" {style.outline(SW)}/>'
              f'<rect x="{f(bx + 10)}" y="{f(-r * 0.25)}" width="{f(x1 - bx - 40)}" height="{f(r * 0.6)}" '
              f'rx="{f(r * 0.3)}" fill="{K.light(base, 0.2)}"/>'
              f'<path d="M{f(bx + 16)},{f(-r * 0.36)} L{f(x1 - 16)},{f(-r * 0.36)}" {K.line_attrs(2.5, "#ffffff", 0.9)}/>'
              f'<ellipse cx="{f(bx)}" cy="0" rx="{f(rb)}" ry="{f(rb * 0.92)}" fill="url(#bz)" {style.outline(SW)}/>'
              f'<ellipse cx="{f(bx - rb * 0.3)}" cy="{f(-rb * 0.4)}" rx="{f(rb * 0.34)}" ry="{f(rb * 0.2)}" '
              f'fill="#ffffff" opacity="0.55"/>')
        for k in (-1, 0, 1):
            b += (f'<path d="M{f(bx + rb * 0.55)},{f(k * rb * 0.42 - 5)} L{f(bx + rb * 0.55)},{f(k * rb * 0.42 + 5)}" '
                  f'{K.line_attrs(3, K.dark(base, 0.3), 0.8)}/>')
        lamp_x = None
    return b, lamp_x


def buzzer(name, frame, base, head_kind, h=110, role="", body_kind="egg"):
    """A handheld buzzing tool lying along x with its working tip at the right; frame 2
    shakes the tip a little and lights the lamp."""
    w = 360
    tipx, tipy = w / 2 + 160, h / 2 - 10
    defs = (K.linear("bz", [(0, K.light(base, 0.55)), (0.5, base), (1, K.dark(base, 0.25))], 0, 0, 0, 1)
            + K.linear("mt", [(0, "#ffffff"), (0.5, style.METAL), (1, style.METAL_DEEP)], 0, 0, 0, 1))
    cy = tipy
    r = 30 if h >= 120 else 26
    x0, x1 = 22, 236
    b = ""
    # the hand part, each remover its own shape, and its lamp
    body, lamp_x = remover_body(body_kind, x0, x1, r, base)
    b += body
    lamp = style.LEMON if frame == 2 else "#ffffff"
    if lamp_x is not None:
        b += f'<circle cx="{lamp_x}" cy="0" r="8" fill="{lamp}" {style.outline(SW * 0.8)}/>'
        if frame == 2:
            b += f'<circle cx="{lamp_x}" cy="0" r="14" fill="{style.LEMON}" opacity="0.35"/>'
    elif frame == 2:
        b += f'<circle cx="{x1 - 30}" cy="0" r="12" fill="{style.LEMON}" opacity="0.35"/>'
    # nose cone and shaft out to the tip
    b += (f'<path d="M{x1 - 6},{f(-r * 0.8)} L{x1 + 28},-11 L{x1 + 28},11 L{x1 - 6},{f(r * 0.8)} Z" '
          f'fill="url(#mt)" {style.outline(SW)}/>')
    shake = 2.0 if frame == 2 else 0.0
    if head_kind == "cup":
        # a soft rubber polishing cup that spins
        b += f'<rect x="{x1 + 26}" y="-6" width="{f(tipx - 22 - x1 - 26)}" height="12" rx="4" fill="url(#mt)" {style.outline(SW * 0.8)}/>'
        cx_ = tipx - 14
        b += (f'<g transform="translate({f(cx_)},{f(shake)})">'
              f'<path d="M-12,-20 L10,-16 Q16,0 10,16 L-12,20 Q-6,0 -12,-20 Z" fill="{style.MINT}" {style.outline(SW)}/>'
              f'<ellipse cx="12" cy="0" rx="5" ry="15" fill="{style.MINT_DEEP}" {style.outline(SW * 0.8)}/>')
        spin = 0 if frame == 1 else 1
        for k in range(3):
            yy = -12 + k * 12 + spin * 6
            if yy > 14:
                continue
            b += f'<path d="M-7,{f(yy - 3)} L6,{f(yy + 3)}" {K.line_attrs(2.2, "#ffffff", 0.8)}/>'
        b += "</g>"
    else:
        # a thin shaft with a small glowing ball tip
        b += (f'<path d="M{x1 + 26},0 L{f(tipx - 12)},{f(shake)}" {K.line_attrs(9)}/>'
              f'<path d="M{x1 + 26},0 L{f(tipx - 12)},{f(shake)}" {K.line_attrs(4.5, style.METAL)}/>')
        glow = head_kind
        b += (f'<circle cx="{f(tipx - 8)}" cy="{f(shake)}" r="{8 if frame == 2 else 7}" fill="{glow}" '
              f'{style.outline(SW * 0.8)}/>'
              f'<circle cx="{f(tipx - 10)}" cy="{f(shake - 2.5)}" r="2.2" fill="#ffffff" opacity="0.9"/>')
        if frame == 2:
            b += f'<circle cx="{f(tipx - 8)}" cy="{f(shake)}" r="14" fill="{glow}" opacity="0.3"/>'
    # buzzing marks around the tip on the second frame
    if frame == 2:
        for a in (-50, 0, 50):
            ra = math.radians(a)
            x_ = tipx + 8 * math.cos(ra)
            y_ = 18 * math.sin(ra)
            b += (f'<path d="M{f(x_ - 2)},{f(y_ - 10)} L{f(x_ + 3)},{f(y_ - 17)}" '
                  f'{K.line_attrs(2.4, style.OUTLINE_SOFT, 0.8)}/>') if a != 0 else ""
    body = f'<g transform="translate(0,{f(cy)})">{b}</g>'
    return Picture(name, w, h, role, style.svg(w, h, body, defs, name))


# ---- the pliers -----------------------------------------------------------------------


def pliers_art(open_: bool, J: float = 80.0, L: float = 140.0, uid: str = "pl") -> tuple:
    """Chunky friendly pliers pointing up: the pivot at (0, 0), the jaws' tip at (0, -J),
    coral rubber grips down to about y = L. Open pliers part their jaws and their grips."""
    defs = (K.linear(f"{uid}_m", [(0, "#ffffff"), (0.45, style.METAL), (1, style.METAL_DEEP)], 0, 0, 1, 0))
    a = 11.0 if open_ else 0.0
    out = ""
    for side in (-1, 1):
        # the grip on this side (behind the jaws), spreading when the jaws open
        grip = (f"M{side * 6},6 C{side * 16},{f(L * 0.3)} {side * 34},{f(L * 0.62)} {side * 30},{f(L)}")
        out += (f'<g transform="rotate({f(-side * a * 0.8)})">'
                f'<path d="{grip}" {K.line_attrs(30)}/>'
                f'<path d="{grip}" {K.line_attrs(21, style.METAL)}/>'
                f'<path d="M{side * 12},{f(L * 0.24)} C{side * 22},{f(L * 0.45)} {side * 34},{f(L * 0.66)} {side * 30},{f(L)}" '
                f'{K.line_attrs(21, style.CORAL)}/>'
                f'<path d="M{side * 22},{f(L * 0.5)} C{side * 27},{f(L * 0.62)} {side * 29},{f(L * 0.74)} {side * 28},{f(L * 0.86)}" '
                f'{K.line_attrs(5, "#ffffff", 0.45)}/></g>')
    for side in (-1, 1):
        jaw = (f"M{side * 3},12 C{side * 22},2 {side * 18},{f(-J * 0.55)} {side * 7},{f(-J + 6)} "
               f"Q{side * 3},{f(-J - 1)} 0,{f(-J + 1)} L0,12 Z")
        ridges = "".join(f'<path d="M{side * 2},{f(-J * t)} L{side * 9},{f(-J * t - 3)}" '
                         f'{K.line_attrs(2.2, style.METAL_DEEP)}/>' for t in (0.55, 0.7, 0.85))
        out += (f'<g transform="rotate({f(side * a)})"><path d="{jaw}" fill="url(#{uid}_m)" {style.outline(SW)}/>'
                f'{ridges}</g>')
    out += (f'<circle cx="0" cy="2" r="13" fill="url(#{uid}_m)" {style.outline(SW)}/>'
            f'<circle cx="0" cy="2" r="5" fill="{style.CORAL}" {style.outline(2)}/>'
            f'<circle cx="-4" cy="-3" r="2.5" fill="#ffffff" opacity="0.8"/>')
    return defs, out


def pliers_in_hand(frame):
    name = f"black_dent_remover_ani{frame}.png"
    w, h = SIZES["black_dent_remover_ani1.png"]
    tx, ty = tip_px("black_dent_remover_ani1.png")
    J = 84.0
    defs, art = pliers_art(open_=(frame == 1), J=J, L=h - (ty + J) - 26)
    body = f'<g transform="translate({f(tx)},{f(ty + J)})">{art}</g>'
    state = "open" if frame == 1 else "closed"
    return Picture(name, w, h, f"teeth screen: the pliers in the hand, jaws {state} (tip at finger + (10, 110))",
                   style.svg(w, h, body, defs, f"pliers {state}"))


def pliers_on_shelf():
    name = "black_dent_remover_btn.png"
    w, h = SIZES[name]
    J = 84.0
    defs, art = pliers_art(open_=False, J=J, L=170)
    body = f'<g transform="translate({f(24 + J)},{f(h / 2)}) rotate(-90)">{art}</g>'
    return Picture(name, w, h, "teeth screen: the pliers lying on the shelf (task 5's tool)",
                   style.svg(w, h, body, defs, "pliers on the shelf"))


# ---- the suction tool -----------------------------------------------------------------


def suction():
    name = "remove_water.png"
    w, h = SIZES[name]
    tx, ty = tip_px(name)
    defs = (K.linear("su_h", [(0, K.light(style.LILAC, 0.5)), (0.5, style.LILAC), (1, style.GRAPE)], 0, 0, 0, 1)
            + K.linear("su_w", [(0, K.light(style.WATER, 0.4)), (1, style.SKY_DEEP)], 0, 0, 0, 1))
    body = ""
    # the bendy white suction tube: hooked tip, then down and to the right to the handle
    grip_top = (w - 170, h - 260)
    tube = (f"M{f(tx)},{f(ty)} C{f(tx + 30)},{f(ty - 26)} {f(tx + 80)},{f(ty - 10)} {f(tx + 96)},{f(ty + 40)} "
            f"C{f(tx + 150)},{f(ty + 200)} {f(grip_top[0] - 90)},{f(grip_top[1] - 160)} {f(grip_top[0])},{f(grip_top[1])}")
    body += f'<path d="{tube}" {K.line_attrs(30)}/><path d="{tube}" {K.line_attrs(21, "#ffffff")}/>'
    body += f'<path d="{tube}" fill="none" stroke="{style.SKY}" stroke-width="6" stroke-dasharray="14 16" opacity="0.7"/>'
    # the mouthpiece at the tip with its little holes
    body += (f'<circle cx="{f(tx)}" cy="{f(ty)}" r="17" fill="{style.SKY}" {style.outline(SW)}/>'
             f'<circle cx="{f(tx)}" cy="{f(ty)}" r="7" fill="{style.OUTLINE}"/>'
             f'<circle cx="{f(tx - 5)}" cy="{f(ty - 6)}" r="3.5" fill="#ffffff" opacity="0.8"/>')
    # the handle with a see-through chamber of sucked-up water and the pipe away
    ang = math.degrees(math.atan2(h - 40 - grip_top[1], w - 60 - grip_top[0]))
    L = math.hypot(h - 40 - grip_top[1], w - 60 - grip_top[0])
    b = (capsule(-8, L, 34, "url(#su_h)") + bar_shine(-8, L, 34)
         + f'<rect x="{f(L * 0.18)}" y="-20" width="{f(L * 0.36)}" height="40" rx="14" fill="#eaf7ff" {style.outline(SW)}/>'
         f'<rect x="{f(L * 0.18 + 3)}" y="0" width="{f(L * 0.36 - 6)}" height="17" rx="8" fill="url(#su_w)"/>'
         f'<circle cx="{f(L * 0.3)}" cy="-8" r="3" fill="#ffffff" opacity="0.9"/>'
         f'<circle cx="{f(L * 0.7)}" cy="0" r="10" fill="{style.LEMON}" {style.outline(SW * 0.8)}/>')
    body += along(grip_top[0], grip_top[1], ang, b)
    return Picture(name, w, h, "teeth screen: the water suction tool, mostly below the window at rest; it sucks "
                   "at tool + (-250, 350)", style.svg(w, h, body, defs, "suction tool"))


# ---- braces ---------------------------------------------------------------------------


def braces(who, row):
    (bx, by), teeth_n = K.BRACES[who][row]
    p = K.PATIENTS[who]
    pts_ = []
    for n in teeth_n:
        t = p.tooth(n)
        lift = 0.0
        if who == "boy" and row == "dn":
            lift = 8.0                 # a little up the crown, nearer the biting edge
        x, y = t.to_picture(0, 0)
        pts_.append((x - bx, (y - lift) - (K.H - by), t.angle))
    xs = [x for x, y, a in pts_]
    ys = [y for x, y, a in pts_]
    w = 2 * math.ceil(max(abs(min(xs)), abs(max(xs))) + 30)
    h = 2 * math.ceil(max(abs(min(ys)), abs(max(ys))) + 18)
    cx, cy = w / 2, h / 2
    band = style.PINK if who == "girl" else style.SKY_DEEP
    band2 = style.LILAC if who == "girl" else style.MINT_DEEP
    defs = K.linear("br_m", [(0, "#ffffff"), (0.5, style.METAL), (1, style.METAL_DEEP)], 0, 0, 0, 1)
    line = [(cx + x, cy + y) for x, y, a in pts_]
    first, last = line[0], line[-1]
    wire = [(first[0] - 22, first[1] + 2)] + line + [(last[0] + 22, last[1] + 2)]
    d = K.smooth_open(wire)
    body = (f'<path d="{d}" {K.line_attrs(8)}/><path d="{d}" {K.line_attrs(4, style.METAL)}/>')
    for k, ((x, y), (_, _, a)) in enumerate(zip(line, pts_)):
        col = band if k % 2 == 0 else band2
        body += (f'<g transform="translate({f(x)},{f(y)}) rotate({f(a)})">'
                 f'<rect x="-12" y="-12" width="24" height="24" rx="6" fill="url(#br_m)" {style.outline(3)}/>'
                 f'<rect x="-7.5" y="-7.5" width="15" height="15" rx="4.5" fill="{col}" {style.outline(2)}/>'
                 f'<path d="M-11,0 L11,0" {K.line_attrs(2.4, style.METAL_DEEP)}/>'
                 f'<circle cx="-3.8" cy="-3.8" r="1.8" fill="#ffffff"/></g>')
    for x, y in (wire[0], wire[-1]):
        body += f'<circle cx="{f(x)}" cy="{f(y)}" r="4" fill="url(#br_m)" {style.outline(2)}/>'
    if who == "girl":
        name = "braces_btn1.png" if row == "up" else "braces_btn2.png"
    else:
        name = "up_boy.png" if row == "up" else "dwn_boy.png"
    where = "upper" if row == "up" else "lower"
    return Picture(name, w, h, f"teeth screen: the {who}'s {where} braces (on the shelf, then fitted at "
                   f"({bx}, {by}) over teeth {teeth_n[0]}-{teeth_n[-1]})", style.svg(w, h, body, defs, f"{where} braces"))


# ---- the shelf and the next button ----------------------------------------------------


# The task arrows sit 700 apart edge to edge; 124 wide, their centres are the shelf's
# centre - and + 412 on both screens (shelf 512 / arrows 512; shelf 531 / arrows 530).
# Under each arrow the tray has a round socket: an opaque, sunken dish (a dimmed arrow
# shows the dish, never the patient behind the shelf), with a little star pressed into
# its floor, so a socket whose arrow has gone (the tongue's last task) still reads as
# a made place on the tray.
SOCKET_DX, SOCKET_R = 412, 56


def shelf():
    w, h = 1080, 264
    cx = w / 2
    sy = h / 2 + 1           # the arrows' centre, design y 130 (the shelf's is 129)
    defs = (K.linear("sh_top", [(0, K.light(style.MINT, 0.6)), (0.18, "#ffffff"), (1, K.light(style.MINT, 0.5))])
            + K.linear("sh_front", [(0, style.MINT), (1, style.MINT_DEEP)])
            + K.radial("sh_ring", [(0, "#ffffff"), (1, K.light(style.MINT, 0.3))], 0.4, 0.3, 0.8)
            + K.radial("sh_dish", [(0, K.light(style.MINT, 0.55)), (0.7, K.light(style.MINT, 0.2)),
                                   (1, K.dark(style.MINT_DEEP, 0.15))], 0.5, 0.62, 0.62)
            + '<pattern id="sh_dots" width="40" height="40" patternUnits="userSpaceOnUse">'
              '<circle cx="10" cy="10" r="4" fill="#ffffff" opacity="0.35"/>'
              '<circle cx="30" cy="30" r="4" fill="#ffffff" opacity="0.35"/></pattern>')
    sw = style.STROKE
    x0, x1 = cx - SOCKET_DX + 96, cx + SOCKET_DX - 96     # the tray bed between the sockets
    tray = (f'<rect x="-20" y="14" width="{w + 40}" height="{h + 20}" rx="44" fill="url(#sh_front)" {style.outline(sw)}/>'
            f'<rect x="-20" y="14" width="{w + 40}" height="{h + 20}" rx="44" fill="url(#sh_dots)"/>'
            f'<rect x="{f(x0)}" y="34" width="{f(x1 - x0)}" height="164" rx="34" fill="url(#sh_top)" '
            f'{style.outline(sw * 0.8)}/>'
            f'<path d="M{f(x0 + 36)},46 L{f(x1 - 36)},46" {K.line_attrs(6, K.dark(style.MINT, 0.05), 0.45)}/>'
            f'<path d="M{f(x0 + 40)},186 L{f(x1 - 40)},186" {K.line_attrs(8, "#ffffff", 0.9)}/>'
            f'<rect x="-20" y="{h - 20}" width="{w + 40}" height="40" fill="{style.MINT_DEEP}" opacity="0.4"/>')
    # a raised ring round each socket, and the sunken dish inside it
    for k in (-1, 1):
        x = cx + k * SOCKET_DX
        tray += (f'<circle cx="{f(x)}" cy="{f(sy)}" r="76" fill="url(#sh_ring)" {style.outline(sw * 0.8)}/>'
                 f'<path d="M{f(x - 54)},{f(sy - 50)} A74,74 0 0 1 {f(x + 20)},{f(sy - 72)}" '
                 f'{K.line_attrs(6, "#ffffff", 0.8)}/>'
                 f'<circle cx="{f(x)}" cy="{f(sy)}" r="{SOCKET_R}" fill="url(#sh_dish)" {style.outline(sw * 0.8)}/>'
                 # the dish's shadowed upper wall and lit lower lip
                 f'<path d="M{f(x - 44)},{f(sy - 22)} A50,50 0 0 1 {f(x + 44)},{f(sy - 22)}" '
                 f'{K.line_attrs(9, K.dark(style.MINT_DEEP, 0.2), 0.35)}/>'
                 f'<path d="M{f(x - 36)},{f(sy + 38)} A52,52 0 0 0 {f(x + 36)},{f(sy + 38)}" '
                 f'{K.line_attrs(5, "#ffffff", 0.7)}/>'
                 f'<path d="{K.rounded_star(x, sy + 4, 20, 9)}" fill="{K.dark(style.MINT, 0.12)}" opacity="0.55"/>')
    # The front edge between the sockets is left plain: the screens set their task
    # markers along it (treatment_guide.py), one per task, filled as each is done.
    return Picture("shelf.png", w, h, "teeth and tongue screens: the tool tray across the bottom (1080 wide, so it "
                   "covers the window at x 512 and at x 531), with an opaque sunken socket under each task "
                   "arrow", style.svg(w, h, tray, defs, "shelf"))


def next_view():
    w, h = 150, 140
    cx, cy, r = 78, 66, 58
    defs = K.soft("nv", style.GRASS, 0.5, 0.38, 0.28)
    sw = SW + 1
    body = (f'<circle cx="{cx}" cy="{cy + 6}" r="{r}" fill="{style.OUTLINE}" opacity="0.25"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{K.dark(style.GRASS, 0.3)}" {style.outline(sw)}/>'
            f'<circle cx="{cx}" cy="{cy - 3}" r="{r * 0.84}" fill="url(#nv)"/>'
            f'<path d="M{cx - 34},{cy - 30} A40,40 0 0 1 {cx + 10},{cy - 44}" {K.line_attrs(6, "#ffffff", 0.7)}/>')
    arrow = [(-0.42, -0.14), (0.04, -0.14), (0.04, -0.4), (0.48, 0.0), (0.04, 0.4), (0.04, 0.14), (-0.42, 0.14)]
    s = 66
    p = [(cx + 4 + x * s, cy - 2 + y * s) for x, y in arrow]
    body += (f'<polygon points="{K.pts(p)}" fill="#ffffff" stroke="{style.OUTLINE}" stroke-width="{f(s * 0.12)}" '
             f'stroke-linejoin="round" paint-order="stroke"/>')
    # a little tongue-out smiley badge: the next stop is the tongue
    bx, by = 28, h - 30
    body += (f'<circle cx="{bx}" cy="{by}" r="24" fill="{style.BUBBLEGUM}" {style.outline(SW)}/>'
             f'<path d="M{bx - 12},{by - 1} Q{bx},{by + 9} {bx + 12},{by - 1}" {K.line_attrs(3)}/>'
             f'<path d="M{bx - 5},{by + 4} Q{bx - 5},{by + 16} {bx + 1},{by + 16} Q{bx + 7},{by + 16} {bx + 6},{by + 4} Z" '
             f'fill="{style.TONGUE}" {style.outline(2.4)}/>'
             f'<circle cx="{bx - 8}" cy="{by - 9}" r="3" fill="{style.OUTLINE}"/>'
             f'<circle cx="{bx + 8}" cy="{by - 9}" r="3" fill="{style.OUTLINE}"/>')
    return Picture("next_view.png", w, h, "teeth screen: the bouncing next button to the tongue screen",
                   style.svg(w, h, body, defs, "to the tongue"))


def pictures():
    yield shelf()
    yield drill()
    yield brush_in_hand()
    yield brush_on_shelf()
    yield shower()
    for frame in (1, 2):
        yield buzzer(f"germs_remover_btn{frame}.png", frame, style.GRAPE, "cup", 130,
                     f"teeth and tongue screens: the buzzing germ remover, a round-backed machine, frame {frame} of 2 "
                     f"(turned -90 while held; "
                     f"tip at finger + (-10, 160))")
        yield buzzer(f"blackdot_remover_btn{frame}.png", frame, "#5a4a6a", style.WHITE, 110,
                     f"teeth screen: the black-dot remover, a slim pen with a knob, frame {frame} of 2 (turned -90 "
                     f"while held; tip at finger + (-10, 160))", body_kind="slim")
        yield buzzer(f"reddot_remover{frame}.png", frame, style.CORAL, style.BUBBLEGUM, 110,
                     f"teeth screen: the red-dot remover, a squeeze bulb and a glass tube, frame {frame} of 2 "
                     f"(turned -90 while held; tip at finger + (-10, 160))", body_kind="bulb")
        yield pliers_in_hand(frame)
    yield pliers_on_shelf()
    yield suction()
    for who in ("girl", "boy"):
        for row in ("up", "dn"):
            yield braces(who, row)
    yield next_view()
