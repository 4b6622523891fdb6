"""The game's one look, shared by every picture maker.

Flat vector cartoon: bold rounded dark outlines, a bright friendly palette, soft
shading (one light gradient per shape, never photographic), big rounded lettering.
Makers build SVG text with these helpers so every picture agrees on outline width,
colours and the two patients' looks.
"""

from __future__ import annotations

from html import escape

# ---- palette -------------------------------------------------------------------------
OUTLINE = "#3b2a4a"          # dark plum, never pure black
OUTLINE_SOFT = "#6b557a"
WHITE = "#ffffff"

SKY = "#8fd3ff"
SKY_DEEP = "#4aa8f0"
MINT = "#7fe0c2"
MINT_DEEP = "#2fb595"
LEMON = "#ffe066"
SUN = "#ffc233"
ORANGE = "#ff9a3c"
CORAL = "#ff6b6b"
PINK = "#ff8fc7"
BUBBLEGUM = "#ffc2e2"
LILAC = "#b99cff"
GRAPE = "#8a5cf0"
LEAF = "#7ed957"
GRASS = "#3fb950"

TOOTH = "#fffdf5"
TOOTH_SHADE = "#e9e2cf"
GUM = "#ff8fa8"
GUM_DEEP = "#e45c7e"
TONGUE = "#ff7f9b"
TONGUE_DEEP = "#e0557a"
MOUTH_DARK = "#7a1f3d"
LIP = "#ff5f87"
CAVITY = "#4a3426"
BLACK_TOOTH = "#3a3340"
METAL = "#cfd8e3"
METAL_DEEP = "#8a9bb0"
WATER = "#6cc8ff"
FOAM = "#ffffff"

# ---- the two patients (every screen draws them the same) ------------------------------
GIRL = {
    "skin": "#ffd2b0", "skin_shade": "#f2b48f", "cheek": "#ff9fae",
    "hair": "#8a4b2a", "hair_shade": "#6a3519", "bow": "#ff5fa2",
    "eye": "#4b8ef0", "lip": "#ff5f87", "shirt": "#ff8fc7", "shirt_shade": "#ea6aa8",
    # two high pigtails with pink bows, side fringe
}
BOY = {
    "skin": "#f5c59b", "skin_shade": "#dfa57a", "cheek": "#ff9f8f",
    "hair": "#3f2a1e", "hair_shade": "#2a1a11", "cap": None,
    "eye": "#3fa36b", "lip": "#e8607a", "shirt": "#4aa8f0", "shirt_shade": "#2f86cf",
    # short spiky dark hair, a few freckles
}

STROKE = 6          # outline width of big shapes, in pixels of a 1024 x 768 picture
STROKE_SMALL = 4    # outline width of small pictures (tools, dots, buttons)
FONT = "Andika"     # rounded, very readable for children (fonts-sil-andika)
FONT_ALT = "Quicksand"


def svg(width: int, height: int, body: str, defs: str = "", title: str = "") -> str:
    """A complete SVG document of the given pixel size."""
    t = f"<title>{escape(title)}</title>" if title else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">{t}<defs>{defs}</defs>{body}</svg>')


def outline(width: float = STROKE, color: str = OUTLINE) -> str:
    """Attributes for a bold rounded outline."""
    return (f'stroke="{color}" stroke-width="{width}" stroke-linejoin="round" '
            f'stroke-linecap="round"')


def soft_shade(gid: str, light: str, dark: str, cx: float = 0.35, cy: float = 0.3) -> str:
    """A radial gradient: light near the top left, the base colour towards the edge."""
    return (f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="0.85">'
            f'<stop offset="0" stop-color="{light}"/><stop offset="1" stop-color="{dark}"/>'
            f'</radialGradient>')


def shine(cx: float, cy: float, rx: float, ry: float, opacity: float = 0.55) -> str:
    """The small white highlight every shiny shape gets."""
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#ffffff" '
            f'opacity="{opacity}"/>')


def lettering(text: str, x: float, y: float, size: float, fill: str = WHITE,
              stroke: str = OUTLINE, stroke_width: float | None = None,
              anchor: str = "middle", weight: str = "bold") -> str:
    """Big rounded lettering with a dark outline drawn under the fill."""
    sw = stroke_width if stroke_width is not None else max(3.0, size * 0.16)
    common = (f'x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" '
              f'font-weight="{weight}" text-anchor="{anchor}"')
    t = escape(text)
    return (f'<text {common} fill="{stroke}" stroke="{stroke}" stroke-width="{sw}" '
            f'stroke-linejoin="round">{t}</text><text {common} fill="{fill}">{t}</text>')
