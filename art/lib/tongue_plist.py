"""Writes particle-system property lists (the XML plist every particle file uses).

`emitter(**values)` starts from a complete set of neutral values (nothing moves, nothing
is drawn) so each particle maker only names what makes its effect, and every file still
carries every key a reader may look for. Colours are four 0..1 numbers (r, g, b, a).
Numbers that are whole and listed in INTEGER_KEYS are written as <integer>, all other
numbers as <real>, texts as <string>.
"""

from __future__ import annotations

from html import escape

GL_ONE = 1
GL_SRC_ALPHA = 770
GL_ONE_MINUS_SRC_ALPHA = 771

GRAVITY = 0      # emitterType: particles fly out and fall with gravity
RADIUS = 1       # emitterType: particles circle between two radii

INTEGER_KEYS = {"maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination",
                "positionType"}

# Key order of the written file (and the neutral value of each key).
DEFAULTS = {
    "configName": "",
    "maxParticles": 10,
    "duration": -1.0,
    "particleLifespan": 1.0,
    "particleLifespanVariance": 0.0,
    "emitterType": GRAVITY,
    "angle": 90.0,
    "angleVariance": 0.0,
    "speed": 0.0,
    "speedVariance": 0.0,
    "gravityx": 0.0,
    "gravityy": 0.0,
    "radialAcceleration": 0.0,
    "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0,
    "tangentialAccelVariance": 0.0,
    "maxRadius": 0.0,
    "maxRadiusVariance": 0.0,
    "minRadius": 0.0,
    "minRadiusVariance": 0.0,
    "rotatePerSecond": 0.0,
    "rotatePerSecondVariance": 0.0,
    "startParticleSize": 16.0,
    "startParticleSizeVariance": 0.0,
    "finishParticleSize": -1.0,
    "finishParticleSizeVariance": 0.0,
    "rotationStart": 0.0,
    "rotationStartVariance": 0.0,
    "rotationEnd": 0.0,
    "rotationEndVariance": 0.0,
    "sourcePositionx": 0.0,
    "sourcePositiony": 0.0,
    "sourcePositionVariancex": 0.0,
    "sourcePositionVariancey": 0.0,
    "blendFuncSource": GL_SRC_ALPHA,
    "blendFuncDestination": GL_ONE_MINUS_SRC_ALPHA,
    "positionType": 0,
    "textureFileName": "",
}

COLOUR_KEYS = ("startColor", "startColorVariance", "finishColor", "finishColorVariance")
CHANNELS = ("Red", "Green", "Blue", "Alpha")


def _number(key: str, value) -> str:
    if isinstance(value, bool):
        raise TypeError(f"{key}: a truth value is not a particle number")
    if key in INTEGER_KEYS:
        if int(value) != value:
            raise ValueError(f"{key} must be whole, not {value}")
        return f"<integer>{int(value)}</integer>"
    text = f"{float(value):.6f}".rstrip("0")
    if text.endswith("."):
        text += "0"
    return f"<real>{text}</real>"


def emitter(name: str, texture: str, *, start_color=(1, 1, 1, 1),
            start_color_variance=(0, 0, 0, 0), finish_color=(1, 1, 1, 0),
            finish_color_variance=(0, 0, 0, 0), **values) -> str:
    """The plist text of one particle system. Unknown keys are refused (a typo would
    otherwise silently leave a default in the file)."""
    unknown = set(values) - set(DEFAULTS)
    if unknown:
        raise KeyError(f"{name}: unknown particle keys {sorted(unknown)}")
    if not texture.endswith(".png"):
        raise ValueError(f"{name}: the texture must be a PNG name")
    merged = dict(DEFAULTS)
    merged.update(values)
    merged["configName"] = name
    merged["textureFileName"] = texture
    if merged["maxParticles"] < 1 or merged["particleLifespan"] <= 0:
        raise ValueError(f"{name}: needs at least one particle and a positive lifespan")
    if merged["duration"] != -1 and merged["duration"] <= 0:
        raise ValueError(f"{name}: duration is -1 (endless) or positive")

    colours = dict(zip(COLOUR_KEYS, (start_color, start_color_variance, finish_color,
                                     finish_color_variance)))
    rows = []
    for key, value in merged.items():
        if isinstance(value, str):
            rows.append(f"\t<key>{key}</key>\n\t<string>{escape(value)}</string>")
        else:
            rows.append(f"\t<key>{key}</key>\n\t{_number(key, value)}")
    for prefix, rgba in colours.items():
        if len(rgba) != 4 or any(not 0 <= c <= 1 for c in rgba):
            raise ValueError(f"{name}: {prefix} needs four numbers in 0..1")
        for channel, c in zip(CHANNELS, rgba):
            rows.append(f"\t<key>{prefix}{channel}</key>\n\t{_number(prefix, c)}")
    body = "\n".join(rows)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            f'<plist version="1.0">\n<dict>\n{body}\n</dict>\n</plist>\n')


def emitted(max_particles: int, lifespan: float, duration: float) -> float:
    """How many particles a finite system gives out in all (rate = max / lifespan)."""
    return max_particles / lifespan * duration
