#!/usr/bin/env python3
"""Draws each look's buildable ground as SVG: two ground squares that wrap (the plain one and one
with a feature in its middle, so that a board of them does not repeat one picture) and the shore
laid round an island: a strip a quarter of a cell deep on each side where land meets water and a
rounded piece at each outer corner, bank, wet band and foam, joining into one shoreline.
    tools/art/ground.py          (from the source tree's top; rewrites assets/sprites/LOOK/ground*.svg,
                                  shore_*.svg and corner_*.svg)
The marks are seeded, so running it again draws the same pictures."""
import random

# A look's ground: base colour, marks (colour, count, radius range, kind) and the feature of the
# second square; its shore: the bank's colour, the wet band's and the foam's, and the corners' shape
# (a stone quay's is square, a beach's round).
LOOKS = {
    "level": dict(base="#e8cd94", marks=[("#c9a463", 14, (1.0, 1.8), "dot"), ("#fbebc4", 10, (1.0, 1.6), "dot"),
                                         ("#c9a463", 3, (10, 14), "ripple")],
                  feature="shell", bank="#e3c486", wet="#c7a46a", foam="#f4fbf8", square=False),
    "dunes": dict(base="#e6b877", marks=[("#c98f4c", 14, (1.0, 1.8), "dot"), ("#f6d9a6", 10, (1.0, 1.6), "dot"),
                                         ("#cf9a58", 3, (12, 16), "ripple")],
                  feature="grass", bank="#dfae6c", wet="#b9844a", foam="#f3f6ea", square=False),
    "lagoon": dict(base="#f2e4bd", marks=[("#dcc895", 14, (1.0, 1.7), "dot"), ("#fffbe8", 12, (1.0, 1.6), "dot"),
                                          ("#e3d3a6", 4, (8, 16), "blot")],
                   feature="shell", bank="#eddcae", wet="#9fdccf", foam="#ffffff", square=False),
    "kelp": dict(base="#7d6f4d", marks=[("#5f5436", 16, (1.0, 2.0), "dot"), ("#9c8c62", 10, (1.0, 1.6), "dot"),
                                        ("#4f6b37", 6, (6, 10), "weed")],
                 feature="weed", bank="#74674a", wet="#4d4631", foam="#b9d8c4", square=False),
    "harbour": dict(base="#a19d92", marks=[("#8a867c", 10, (1.0, 1.8), "dot"), ("#b9b5aa", 8, (1.0, 1.6), "dot")],
                    feature="bollard", flags=True, bank="#8e8a80", wet="#55595c", foam="#d9e4ea", square=True),
    "nightreef": dict(base="#6c6387", marks=[("#564e70", 16, (1.0, 2.0), "dot"), ("#9dd8e8", 8, (0.8, 1.3), "dot"),
                                             ("#5e5679", 4, (8, 14), "blot")],
                      feature="glow", bank="#655c80", wet="#463f63", foam="#8fd6ee", square=False),
    "coral": dict(base="#f5e8d2", marks=[("#e6d2b4", 14, (1.0, 1.8), "dot"), ("#f3b8a8", 8, (1.0, 1.6), "dot"),
                                         ("#ecdcc2", 4, (8, 14), "blot")],
                  feature="coral", bank="#f0dfc4", wet="#e6b3a2", foam="#ffffff", square=False),
    "storm": dict(base="#8b8e8a", marks=[("#6f7370", 22, (2.5, 5.0), "pebble"), ("#a8aba6", 18, (2.0, 4.0), "pebble"),
                                         ("#5f6360", 10, (1.5, 3.0), "pebble")],
                  feature="pebbles", bank="#7f827e", wet="#555b59", foam="#e8eef0", square=False),
}


def marks(look, rng):
    out = []
    for colour, count, (low, high), kind in look["marks"]:
        for _ in range(count):
            x, y, r = rng.uniform(0, 100), rng.uniform(0, 100), rng.uniform(low, high)
            if kind == "dot":
                out.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="{colour}"/>')
            elif kind == "pebble":
                out.append(f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{r * 1.3:.1f}" ry="{r:.1f}" '
                           f'transform="rotate({rng.uniform(0, 180):.0f} {x:.1f} {y:.1f})" fill="{colour}" '
                           f'stroke="#4c504d" stroke-width="0.6" stroke-opacity="0.5"/>')
            elif kind == "ripple":
                out.append(f'<path d="M{x:.1f},{y:.1f} c{r / 3:.1f},-4 {r * 2 / 3:.1f},4 {r:.1f},0 '
                           f'c{r / 3:.1f},-4 {r * 2 / 3:.1f},4 {r:.1f},0" fill="none" stroke="{colour}" '
                           f'stroke-width="2" stroke-linecap="round" opacity="0.6"/>')
            elif kind == "blot":
                out.append(f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{r * 1.6:.1f}" ry="{r:.1f}" fill="{colour}" '
                           f'opacity="0.6"/>')
            elif kind == "weed":
                out.append(f'<path d="M{x:.1f},{y:.1f} q{rng.uniform(-3, 3):.1f},-{r / 2:.1f} 0,-{r:.1f}" '
                           f'fill="none" stroke="{colour}" stroke-width="2.2" stroke-linecap="round"/>')
    return out


def flags():
    # Quay flagstones: a running bond of four slabs a square, the joints falling on the wrap.
    joint = 'fill="none" stroke="#6f6b63" stroke-width="1.6" opacity="0.8"'
    light = 'fill="none" stroke="#c4c0b4" stroke-width="1" opacity="0.7"'
    # The joints stay off the cell's edges, so that the quay reads as one paving, not as squares.
    return [f'<path d="M0,25 H100 M0,75 H100 M35,25 V75 M85,25 V75 M10,75 V100 M10,0 V25 M60,75 V100 M60,0 V25" '
            f'{joint}/>',
            f'<path d="M36,27 H84 M86,27 H100 M0,27 H34 M11,77 H59 M61,77 H100 M0,77 H9" {light}/>']


FEATURES = {
    "shell": '<path d="M44,56 C44,48 54,44 58,50 C61,55 56,60 44,56 Z" fill="#f7c9b0" stroke="#b0876a" '
             'stroke-width="1.4"/><path d="M47,55 L53,48 M50,56 L56,50" stroke="#b0876a" stroke-width="1"/>'
             '<circle cx="62" cy="62" r="2.4" fill="#fff4e0" stroke="#b89260" stroke-width="0.8"/>',
    "grass": ''.join(f'<path d="M{x},62 q{d},-12 {d * 2},-20" fill="none" stroke="{c}" stroke-width="2.4" '
                     f'stroke-linecap="round"/>' for x, d, c in
                     ((44, -3, "#7d9a3e"), (48, 1, "#93b04a"), (52, 3, "#7d9a3e"), (56, 4, "#a5bf58"),
                      (50, -1, "#6d8a34"))),
    "weed": ''.join(f'<path d="M{x},66 q{d},-10 0,-18 q{-d},-8 0,-16" fill="none" stroke="{c}" '
                    f'stroke-width="3" stroke-linecap="round"/>' for x, d, c in
                    ((42, 4, "#3f6b34"), (50, -4, "#52803f"), (58, 4, "#3f6b34"))),
    "bollard": '<circle cx="50" cy="50" r="9" fill="#3d4042"/><circle cx="50" cy="50" r="6.5" fill="#5a5e61"/>'
               '<circle cx="48" cy="48" r="2" fill="#8a8f92"/>'
               '<path d="M59,52 C68,56 70,66 62,70 C54,74 46,70 50,64" fill="none" stroke="#c9b27a" '
               'stroke-width="2.6" stroke-linecap="round"/>',
    "glow": '<circle cx="50" cy="52" r="10" fill="#7fe6f0" opacity="0.18"/>'
            '<circle cx="46" cy="50" r="2" fill="#b8f4ff"/><circle cx="54" cy="55" r="1.6" fill="#b8f4ff"/>'
            '<circle cx="51" cy="46" r="1.3" fill="#e6b8ff"/>',
    "coral": '<path d="M50,64 V52 M50,56 L43,47 M50,54 L57,45 M43,47 L41,42 M57,45 L60,41" fill="none" '
             'stroke="#ee8f86" stroke-width="3.4" stroke-linecap="round"/>'
             '<circle cx="38" cy="62" r="4" fill="#f6c6a8" stroke="#d99a80" stroke-width="1"/>',
    "pebbles": '<ellipse cx="46" cy="52" rx="9" ry="6" fill="#9a9d98" stroke="#4c504d" stroke-width="0.8"/>'
               '<ellipse cx="58" cy="58" rx="6" ry="4.5" fill="#767a77" stroke="#4c504d" stroke-width="0.8"/>'
               '<path d="M40,62 C46,60 52,66 58,64" fill="none" stroke="#c9b88a" stroke-width="1.6" '
               'stroke-linecap="round" opacity="0.8"/>',
}


def ground(name, look, feature):
    rng = random.Random(name)
    body = marks(look, rng) + (flags() if look.get("flags") else [])
    uses = "".join(f'<use href="#marks" x="{dx}" y="{dy}"/>' for dx in (-100, 0, 100) for dy in (-100, 0, 100))
    # The feature is drawn at twice its sketch's size about the middle, so it reads at play size.
    middle = (f'\n  <g transform="translate(50 54) scale(1.9) translate(-50 -54)">{FEATURES[look["feature"]]}</g>'
              if feature else "")
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">\n'
            f'  <!-- {name}: buildable ground, drawn by tools/art/ground.py; wraps round its edges -->\n'
            f'  <rect x="0" y="0" width="100" height="100" fill="{look["base"]}"/>\n'
            f'  <defs>\n    <g id="marks">\n      ' + "\n      ".join(body) + '\n    </g>\n  </defs>\n'
            f'  {uses}{middle}\n</svg>\n')


# The shore's bands, outward from the land's edge, in picture pixels (a cell is 100): the bank, the
# wet band, the foam. A quarter of a cell in all: small pieces, drawn only round an island.
BANK, WET, FOAM = 9, 15, 25


def strip(name, look, side):
    # side: where the water lies of the land, n, s, e or w; the piece lies on that side, the land's
    # edge along its far side.
    wide = side in "ns"
    width, height = (100, FOAM) if wide else (FOAM, 100)
    bands = []
    for depth, colour, opacity in ((FOAM, look["foam"], 0.55), (WET, look["wet"], 1), (BANK, look["bank"], 1)):
        if side == "n":
            x, y, w, h = 0, FOAM - depth, 100, depth
        elif side == "s":
            x, y, w, h = 0, 0, 100, depth
        elif side == "e":
            x, y, w, h = 0, 0, depth, 100
        else:
            x, y, w, h = FOAM - depth, 0, depth, 100
        soft = ""
        if colour == look["foam"]:
            # Past the picture's ends, so the blur softens only the foam's outer edge and strips
            # side by side join without a notch.
            soft = ' filter="url(#soft)"'
            x, w = (x - 10, w + 20) if wide else (x, w)
            y, h = (y, h) if wide else (y - 10, h + 20)
        bands.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{colour}" opacity="{opacity}"{soft}/>')
    return picture(name, f"the shore on the {side} of a land square", width, height, bands)


def corner(name, look, side):
    # side: ne, nw, se or sw, where the piece lies of the land square's corner; rounded bands about
    # the corner, so an island's outer corner is round.
    cx = 0 if "e" in side else FOAM
    cy = FOAM if "n" in side else 0
    bands = []
    for radius, colour, opacity in ((FOAM, look["foam"], 0.55), (WET, look["wet"], 1), (BANK, look["bank"], 1)):
        soft = ' filter="url(#soft)"' if colour == look["foam"] else ""
        if look["square"]:  # a quay's corner is square
            bands.append(f'<rect x="{cx - radius}" y="{cy - radius}" width="{2 * radius}" height="{2 * radius}" '
                         f'fill="{colour}" opacity="{opacity}"{soft}/>')
        else:
            bands.append(f'<circle cx="{cx}" cy="{cy}" r="{radius}" fill="{colour}" opacity="{opacity}"{soft}/>')
    return picture(name, f"the shore round the {side} corner of a land square", FOAM, FOAM, bands)


def picture(name, what, width, height, bands):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n'
            f'  <!-- {name}: {what}, drawn by tools/art/ground.py -->\n'
            f'  <defs><filter id="soft" x="-20%" y="-20%" width="140%" height="140%">'
            f'<feGaussianBlur stdDeviation="2"/></filter></defs>\n  '
            + "\n  ".join(bands) + "\n</svg>\n")


for name, look in LOOKS.items():
    folder = f"assets/sprites/{name}"
    with open(f"{folder}/ground.svg", "w") as out:
        out.write(ground(name, look, False))
    with open(f"{folder}/ground_b.svg", "w") as out:
        out.write(ground(name, look, True))
    for side in "nsew":
        with open(f"{folder}/shore_{side}.svg", "w") as out:
            out.write(strip(name, look, side))
    for side in ("ne", "nw", "se", "sw"):
        with open(f"{folder}/corner_{side}.svg", "w") as out:
            out.write(corner(name, look, side))
