#!/usr/bin/env python3
"""Writes the story's panels, assets/sprites/wiki/story_<n>.svg: the harbour town and its keeper,
the fish coming up the channels, the four towers at work, and the endless sea. The scenery is
drawn here; the base, the towers and the fish are the game's own pictures placed in it, so the
story shows them as the player will meet them.

Run it after changing one of those pictures; the panels are committed."""
import itertools
import math
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]
SPRITES = ROOT / "assets/sprites"
WIKI = SPRITES / "wiki"

# Every panel is this many sheet pixels; the book shows it at this size in reference pixels.
WIDTH, HEIGHT = 1320, 500
INK = "#0e2a3d"

_copies = itertools.count()


def piece(name, x, y, width, angle=0, opacity=1.0, mirrored=False):
    """The picture `name` ("fish/sardine_0") centred on (x, y), `width` wide, turned by `angle`
    degrees (and first mirrored left to right); its ids made its own, so the same picture may be
    placed many times."""
    text = (SPRITES / f"{name}.svg").read_text()
    m = re.match(r'\s*<svg[^>]*viewBox="([^"]+)"[^>]*>(.*)</svg>\s*$', text, re.S)
    if not m:
        raise SystemExit(f"story_panels: {name}.svg: expected one <svg> with a viewBox")
    view, body = m.group(1), m.group(2)
    prefix = f"{name.replace('/', '-')}-{next(_copies)}"
    body = re.sub(r'id="([^"]+)"', lambda i: f'id="{prefix}-{i.group(1)}"', body)
    body = re.sub(r'url\(#([^)]+)\)', lambda i: f'url(#{prefix}-{i.group(1)})', body)
    body = re.sub(r'href="#([^"]+)"', lambda i: f'href="#{prefix}-{i.group(1)}"', body)
    _, _, vw, vh = (float(v) for v in view.split())
    height = width * vh / vw
    moves = []
    if angle:
        moves.append(f"rotate({angle:g} {x:g} {y:g})")
    if mirrored:
        moves.append(f"translate({2 * x:g} 0) scale(-1 1)")
    turn = f' transform="{" ".join(moves)}"' if moves else ""
    fade = f' opacity="{opacity:g}"' if opacity < 1 else ""
    return (f'<g{turn}{fade}><svg x="{x - width / 2:g}" y="{y - height / 2:g}" width="{width:g}" '
            f'height="{height:g}" viewBox="{view}">{body}</svg></g>')


def swimming(kind, x, y, width, heading, frame=0):
    """A fish seen from above, as it swims on the board, heading `heading` degrees (0: right,
    90: down the picture). Its picture heads down the picture."""
    return piece(f"fish/{kind}_{frame}", x, y, width, heading - 90)


def wavelets(points, colour="#8fe3d6", opacity=0.6, size=8):
    marks = []
    for x, y in points:
        marks.append(f'<path d="M{x:g},{y:g} q{size:g},-{size * 0.8:g} {2 * size:g},0 q{size:g},-{size * 0.8:g} '
                     f'{2 * size:g},0" fill="none" stroke="{colour}" stroke-width="3" stroke-linecap="round" '
                     f'opacity="{opacity:g}"/>')
    return "\n  ".join(marks)


def stars(points):
    return "".join(f'<circle cx="{x:g}" cy="{y:g}" r="{r:g}" fill="#fff6c9"/>' for x, y, r in points)


def frame(comment, defs, body):
    """A panel: the picture clipped to a rounded card, framed like a page of the book."""
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" viewBox="0 0 {WIDTH} {HEIGHT}">
<!-- written by tools/art/story_panels.py: {comment} -->
<defs>
  <clipPath id="card"><rect x="8" y="8" width="{WIDTH - 16}" height="{HEIGHT - 16}" rx="28"/></clipPath>
  {defs}
</defs>
<g clip-path="url(#card)">
  {body}
</g>
<rect x="8" y="8" width="{WIDTH - 16}" height="{HEIGHT - 16}" rx="28" fill="none" stroke="#f2d49b" stroke-width="10"/>
<rect x="4" y="4" width="{WIDTH - 8}" height="{HEIGHT - 8}" rx="32" fill="none" stroke="{INK}" stroke-width="6"/>
<rect x="15" y="15" width="{WIDTH - 30}" height="{HEIGHT - 30}" rx="22" fill="none" stroke="{INK}" stroke-width="3" opacity="0.5"/>
</svg>
"""


def house(x, y, width, height, roof, wall="#fdf6e3", lit=True):
    """A little house standing on (x, y): walls, a pitched roof, a door and a lit window."""
    window = "#ffd35c" if lit else "#6f8b96"
    top = y - height
    return f"""<g stroke="{INK}" stroke-width="4" stroke-linejoin="round">
    <rect x="{x:g}" y="{top:g}" width="{width:g}" height="{height:g}" fill="{wall}"/>
    <path d="M{x - 8:g},{top + 2:g} L{x + width / 2:g},{top - height * 0.62:g} L{x + width + 8:g},{top + 2:g} Z" fill="{roof}"/>
    <rect x="{x + width * 0.16:g}" y="{top + height * 0.22:g}" width="{width * 0.3:g}" height="{height * 0.3:g}" fill="{window}"/>
    <rect x="{x + width * 0.58:g}" y="{top + height * 0.42:g}" width="{width * 0.26:g}" height="{height * 0.58:g}" fill="#a8764c"/>
  </g>"""


def boat(x, y, size, hull, sail):
    """A small fishing boat afloat at (x, y), its sail up."""
    s = size / 100
    return f"""<g transform="translate({x:g} {y:g}) scale({s:g})" stroke="{INK}" stroke-width="5" stroke-linejoin="round">
    <path d="M-6,-96 L-6,-6" stroke-width="5"/>
    <path d="M0,-92 L44,-18 L0,-18 Z" fill="{sail}"/>
    <path d="M-12,-84 L-48,-22 L-12,-22 Z" fill="#fdf6e3"/>
    <path d="M-60,-14 L60,-14 L44,12 L-44,12 Z" fill="{hull}"/>
    <path d="M-50,-2 L52,-2" stroke="#fdf6e3" stroke-width="4" opacity="0.8"/>
  </g>"""


def keeper(x, y, size):
    """The keeper on the jetty at (x, y) (the feet), in a yellow coat, waving, a lantern in hand."""
    s = size / 100
    return f"""<g transform="translate({x:g} {y:g}) scale({s:g})" stroke="{INK}" stroke-width="5" stroke-linejoin="round" stroke-linecap="round">
    <circle cx="34" cy="-46" r="26" fill="#ffd35c" stroke="none" opacity="0.35"/>
    <path d="M-12,0 L-10,-26 M12,0 L10,-26" stroke-width="9"/>
    <path d="M-12,0 L-10,-26 M12,0 L10,-26" stroke="#2f5366" stroke-width="4"/>
    <path d="M-22,-22 C-24,-50 -20,-70 0,-72 C20,-70 24,-50 22,-22 Z" fill="#ffd35c"/>
    <path d="M0,-70 L0,-24" stroke-width="3" opacity="0.6"/>
    <path d="M18,-62 C30,-56 34,-48 34,-40" fill="none" stroke-width="8"/>
    <path d="M18,-62 C30,-56 34,-48 34,-40" fill="none" stroke="#ffd35c" stroke-width="3.5"/>
    <path d="M-18,-62 C-30,-72 -36,-86 -34,-100" fill="none" stroke-width="8"/>
    <path d="M-18,-62 C-30,-72 -36,-86 -34,-100" fill="none" stroke="#ffd35c" stroke-width="3.5"/>
    <circle cx="-34" cy="-104" r="6" fill="#f6c9a0" stroke-width="3.5"/>
    <rect x="26" y="-40" width="16" height="20" rx="4" fill="#ffe9a8" stroke-width="3.5"/>
    <path d="M28,-40 L34,-46 L40,-40" fill="none" stroke-width="3"/>
    <circle cx="0" cy="-90" r="18" fill="#f6c9a0"/>
    <circle cx="-6" cy="-92" r="2.5" fill="{INK}" stroke="none"/><circle cx="7" cy="-92" r="2.5" fill="{INK}" stroke="none"/>
    <path d="M-6,-83 C-2,-79 3,-79 7,-83" fill="none" stroke-width="3"/>
    <circle cx="-11" cy="-85" r="3.5" fill="#f4978e" stroke="none" opacity="0.7"/><circle cx="12" cy="-85" r="3.5" fill="#f4978e" stroke="none" opacity="0.7"/>
    <path d="M-20,-96 C-18,-114 18,-114 20,-96 Z" fill="#166b80"/>
    <path d="M-26,-96 L26,-96" stroke-width="6"/>
  </g>"""


def coral(x, y, size, colour):
    s = size / 100
    return f"""<g transform="translate({x:g} {y:g}) scale({s:g})" fill="none" stroke-linecap="round">
    <path d="M0,0 L0,-60 M0,-30 L-24,-54 M0,-42 L22,-70 M-24,-54 L-30,-76 M22,-70 L34,-84 M-12,-42 L-4,-70" stroke="{INK}" stroke-width="14"/>
    <path d="M0,0 L0,-60 M0,-30 L-24,-54 M0,-42 L22,-70 M-24,-54 L-30,-76 M22,-70 L34,-84 M-12,-42 L-4,-70" stroke="{colour}" stroke-width="8"/>
  </g>"""


def weed(x, y, height, colour="#2fa58f"):
    return (f'<path d="M{x:g},{y:g} C{x - 14:g},{y - height * 0.3:g} {x + 14:g},{y - height * 0.6:g} {x:g},{y - height:g}" '
            f'fill="none" stroke="{colour}" stroke-width="9" stroke-linecap="round" opacity="0.85"/>')


def panel_keeper():
    defs = """<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1d2f5a"/><stop offset="0.6" stop-color="#b5577a"/><stop offset="1" stop-color="#ffb86b"/></linearGradient>
  <linearGradient id="sea" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2f8fa8"/><stop offset="1" stop-color="#0f4f66"/></linearGradient>
  <radialGradient id="sun" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffe9a8" stop-opacity="0.9"/><stop offset="1" stop-color="#ffb86b" stop-opacity="0"/></radialGradient>
  <linearGradient id="beam" x1="1" y1="0" x2="0" y2="0"><stop offset="0" stop-color="#fff6c9" stop-opacity="0.7"/><stop offset="1" stop-color="#fff6c9" stop-opacity="0"/></linearGradient>"""
    horizon = 300
    body = [
        f'<rect x="0" y="0" width="{WIDTH}" height="{horizon}" fill="url(#sky)"/>',
        stars([(90, 60, 3), (230, 110, 2), (420, 50, 2.5), (610, 95, 2), (760, 40, 3), (1190, 60, 2), (1010, 120, 2)]),
        f'<circle cx="330" cy="{horizon}" r="150" fill="url(#sun)"/>',
        f'<circle cx="330" cy="{horizon}" r="62" fill="#ffd35c" stroke="{INK}" stroke-width="4"/>',
        # far hills of the reef
        f'<path d="M0,{horizon} C90,{horizon - 40} 170,{horizon - 30} 240,{horizon} Z" fill="#6a4a78" opacity="0.75"/>',
        f'<rect x="0" y="{horizon}" width="{WIDTH}" height="{HEIGHT - horizon}" fill="url(#sea)"/>',
        f'<path d="M0,{horizon} L{WIDTH},{horizon}" stroke="#ffd9a3" stroke-width="4" opacity="0.8"/>',
        # the sun's road on the water
        f'<path d="M300,{horizon + 10} L360,{horizon + 10} M280,{horizon + 30} L380,{horizon + 30} M250,{horizon + 56} L410,{horizon + 56} M220,{horizon + 88} L440,{horizon + 88}" '
        'stroke="#ffd98a" stroke-width="6" stroke-linecap="round" opacity="0.55"/>',
        wavelets([(80, 350), (520, 340), (610, 420), (140, 460), (470, 480), (1240, 470), (720, 370)]),
        # the lamp's beam sweeping out over the water, beneath the lighthouse
        f'<path d="M1012,118 L380,40 L420,236 Z" fill="url(#beam)"/>',
        # the island: its rock and beach, the town round the lighthouse
        f'<path d="M760,{horizon + 40} C790,{horizon - 20} 880,{horizon - 56} 1000,{horizon - 60} C1140,{horizon - 64} 1260,{horizon - 40} 1340,{horizon - 14} L1340,{horizon + 96} C1220,{horizon + 120} 900,{horizon + 118} 760,{horizon + 40} Z" fill="#4f6670" stroke="{INK}" stroke-width="5"/>',
        f'<path d="M770,{horizon + 34} C800,{horizon - 12} 890,{horizon - 36} 1000,{horizon - 38} C1140,{horizon - 42} 1250,{horizon - 22} 1340,{horizon + 2}" fill="none" stroke="#e8cd94" stroke-width="18" stroke-linecap="round"/>',
        f'<path d="M780,{horizon + 60} C900,{horizon + 110} 1200,{horizon + 112} 1340,{horizon + 86}" fill="none" stroke="#c8f1ea" stroke-width="5" opacity="0.6"/>',
        house(842, horizon - 20, 62, 50, "#f26b5b"),
        house(920, horizon - 34, 58, 62, "#4fc1b5"),
        house(1150, horizon - 36, 64, 58, "#ffd35c"),
        house(1232, horizon - 24, 56, 48, "#f26b5b"),
        piece("level/base_0", 1040, horizon - 110, 250),
        # the jetty, the boats and the keeper
        f'<path d="M560,{horizon + 96} L820,{horizon + 96}" stroke="{INK}" stroke-width="18" stroke-linecap="round"/>',
        f'<path d="M560,{horizon + 96} L820,{horizon + 96}" stroke="#a8764c" stroke-width="10" stroke-linecap="round"/>',
        "".join(f'<path d="M{x},{horizon + 102} L{x},{horizon + 138}" stroke="{INK}" stroke-width="9"/>'
                f'<path d="M{x},{horizon + 102} L{x},{horizon + 136}" stroke="#7a5434" stroke-width="4"/>'
                for x in (580, 660, 740)),
        wavelets([(566, horizon + 140), (646, horizon + 140), (726, horizon + 140)], "#c8f1ea", 0.6, 6),
        boat(490, horizon + 120, 78, "#f26b5b", "#ffd35c"),
        boat(900, horizon + 160, 66, "#4fc1b5", "#fdf6e3"),
        keeper(690, horizon + 90, 92),
        # the reef under the near water
        coral(60, HEIGHT, 90, "#ff8a7a"),
        coral(1280, HEIGHT + 6, 80, "#f4978e"),
        weed(130, HEIGHT, 80), weed(150, HEIGHT, 56), weed(1220, HEIGHT, 70),
        swimming("sardine", 300, 440, 26, 180), swimming("sardine", 340, 456, 24, 180),
    ]
    return frame("the keeper of a harbour town on the reef, at dusk", defs, "\n  ".join(body))


def channel(d, width):
    """A channel along the path `d`, as the board draws its routes: deep water with paler banks."""
    return (f'<path d="{d}" fill="none" stroke="#e8cd94" stroke-width="{width + 26}" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="#5aa8c8" stroke-width="{width + 10}" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="#1f6393" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="#2a6fa0" stroke-width="{width * 0.35}" stroke-linecap="round" stroke-linejoin="round" stroke-dasharray="30 46" opacity="0.7"/>')


def sand_marks(points):
    return "".join(f'<ellipse cx="{x:g}" cy="{y:g}" rx="{r:g}" ry="{r * 0.55:g}" fill="#dcbc7e" opacity="0.5"/>' for x, y, r in points)


def along(points, t):
    """The point and heading a share `t` along a polyline."""
    lengths = [math.dist(a, b) for a, b in zip(points, points[1:])]
    at = t * sum(lengths)
    for (a, b), length in zip(zip(points, points[1:]), lengths):
        if at <= length:
            f = at / length
            return (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f,
                    math.degrees(math.atan2(b[1] - a[1], b[0] - a[0])))
        at -= length
    a, b = points[-2], points[-1]
    return b[0], b[1], math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))


def panel_waves():
    defs = """<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffd35c" stop-opacity="0.55"/><stop offset="1" stop-color="#ffd35c" stop-opacity="0"/></radialGradient>"""
    upper = [(-40, 110), (260, 110), (420, 200), (700, 200), (880, 250), (1100, 250)]
    lower = [(-40, 420), (300, 420), (470, 320), (760, 320), (900, 260), (1100, 250)]

    def d(points):
        return "M" + " L".join(f"{x},{y}" for x, y in points)

    body = [
        f'<rect x="0" y="0" width="{WIDTH}" height="{HEIGHT}" fill="#e8cd94"/>',
        sand_marks([(120, 260, 60), (520, 80, 50), (640, 430, 70), (980, 120, 55), (1000, 420, 60), (330, 300, 40)]),
        # open sea on the left, where the shoals come from
        f'<path d="M0,0 L120,0 C90,120 150,200 110,300 C80,380 140,440 120,{HEIGHT} L0,{HEIGHT} Z" fill="#2e9db5"/>',
        f'<path d="M120,0 C90,120 150,200 110,300 C80,380 140,440 120,{HEIGHT}" fill="none" stroke="#c8f1ea" stroke-width="6" opacity="0.7"/>',
        wavelets([(20, 60), (40, 200), (16, 330), (50, 460)], "#c8f1ea", 0.7),
        channel(d(upper), 64),
        channel(d(lower), 64),
        # tiles waiting for towers between the channels
        "".join(f'<rect x="{x}" y="{y}" width="74" height="74" rx="12" fill="#fff6c9" fill-opacity="0.22" stroke="{INK}" stroke-opacity="0.4" stroke-width="3"/>'
                f'<rect x="{x + 4}" y="{y + 4}" width="66" height="66" rx="9" fill="none" stroke="#fdf6e3" stroke-width="2.5" stroke-dasharray="9 6" stroke-opacity="0.8"/>'
                for x, y in ((520, 228), (610, 228), (330, 18), (880, 370), (200, 250))),
        f'<circle cx="1180" cy="240" r="150" fill="url(#glow)"/>',
        piece("level/base_0", 1180, 226, 250),
    ]
    # Shoals along both channels, the same kinds in each wave, the tougher ones further back.
    shoals = [
        (upper, [(0.72, "sardine", 30), (0.76, "sardine", 30), (0.8, "sardine", 30), (0.84, "sardine", 30)]),
        (upper, [(0.36, "mackerel", 36), (0.43, "mackerel", 36), (0.5, "mackerel", 36)]),
        (upper, [(0.1, "swordfish", 42), (0.2, "pufferfish", 54)]),
        (lower, [(0.66, "sardine", 30), (0.7, "sardine", 30), (0.74, "sardine", 30)]),
        (lower, [(0.3, "pufferfish", 54), (0.4, "mackerel", 36), (0.47, "mackerel", 36)]),
        (lower, [(0.06, "swordfish", 42), (0.14, "sardine", 30)]),
    ]
    frames = itertools.cycle(range(4))
    for route, fish in shoals:
        for t, kind, width in fish:
            x, y, heading = along(route, t)
            body.append(swimming(kind, x, y, width, heading, next(frames)))
    return frame("the fish come up the channels in waves, toward the harbour", defs, "\n  ".join(body))


def panel_towers():
    defs = ""
    lane = 250  # the channel's middle
    body = [
        f'<rect x="0" y="0" width="{WIDTH}" height="{HEIGHT}" fill="#e8cd94"/>',
        sand_marks([(90, 80, 50), (420, 440, 60), (760, 70, 50), (1180, 450, 60), (1240, 90, 40)]),
        channel(f"M-60,{lane} L{WIDTH + 60},{lane}", 110),
    ]

    def tile(x, y):
        return (f'<rect x="{x - 56}" y="{y - 56}" width="112" height="112" rx="16" fill="#fff6c9" fill-opacity="0.22" stroke="{INK}" stroke-opacity="0.4" stroke-width="3"/>')

    # Harpoon: its gun turned on the leading fish, a harpoon on its way.
    hx, hy = 190, lane - 125
    body += [tile(hx, hy), piece("build/tower_harpoon", hx, hy, 110),
             f'<g transform="rotate(52 {hx} {hy})">{piece("build/cannon_harpoon", hx + 14, hy, 99)}</g>',
             piece("build/harpoon", hx + 70, hy + 88, 56, 52),
             swimming("mackerel", 280, lane + 4, 48, 0, 1)]
    # Hatch: its hatch slid onto the channel, holding a pufferfish.
    tx, ty = 470, lane + 125
    body += [tile(tx, ty), piece("build/tower_hatch", tx, ty, 110),
             piece("build/hatch", tx, lane, 96),
             swimming("pufferfish", tx, lane - 2, 64, 0, 2)]
    # Laser pair: one tower each side of the channel, the beam across it.
    lx = 760
    body += [tile(lx, lane - 125), tile(lx, lane + 125),
             "".join(piece(f"build/laser_mid_{i % 3}", lx, lane - 80 + 40 * i, 80, 90) for i in range(5)),
             piece("build/tower_laser_shooting", lx, lane - 125, 110),
             piece("build/tower_laser_shooting", lx, lane + 125, 110, 180),
             swimming("sardine", lx + 2, lane - 24, 34, 0, 3), swimming("sardine", lx - 10, lane + 30, 34, 0, 0)]
    # Tesla: its pulse round it, striking all the fish in reach at once.
    sx, sy = 1100, lane - 125
    body += [tile(sx, sy),
             piece("build/tesla_pulse_1", sx, sy, 330),
             piece("build/tower_tesla", sx, sy, 110),
             swimming("swordfish", sx - 90, lane + 10, 54, 0, 1),
             swimming("sardine", sx + 60, lane - 14, 34, 0, 2),
             swimming("sardine", sx + 110, lane + 26, 34, 0, 3)]
    return frame("the four kinds of tower at work beside a channel", defs, "\n  ".join(body))


def kraken_arms(x, y):
    """The kraken's arms rising out of the sea far off, curling at their tips, in its colours."""
    arms = [(-60, 70, -1), (-22, 104, 1), (18, 92, -1), (58, 62, 1)]
    paths = []
    for dx, height, turn in arms:
        bx, top = x + dx, y - height
        d = (f"M{bx:g},{y + 10:g} C{bx - 10 * turn:g},{y - height * 0.4:g} {bx + 12 * turn:g},{y - height * 0.7:g} "
             f"{bx:g},{top:g} C{bx - 6 * turn:g},{top - 18:g} {bx - 26 * turn:g},{top - 10:g} {bx - 22 * turn:g},{top + 6:g}")
        paths.append(f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="20" stroke-linecap="round"/>'
                     f'<path d="{d}" fill="none" stroke="#8a2a50" stroke-width="12" stroke-linecap="round"/>'
                     f'<path d="{d}" fill="none" stroke="#f7d9a0" stroke-width="3" stroke-linecap="round" stroke-dasharray="2 9" opacity="0.8"/>')
    return "".join(paths)


def panel_sea():
    defs = """<linearGradient id="night" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#0c1a38"/><stop offset="1" stop-color="#2d4f7c"/></linearGradient>
  <linearGradient id="deep" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1d5a7a"/><stop offset="1" stop-color="#0a2a3a"/></linearGradient>
  <linearGradient id="beam" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#fff6c9" stop-opacity="0.75"/><stop offset="1" stop-color="#fff6c9" stop-opacity="0"/></linearGradient>
  <radialGradient id="moon" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fdf6e3" stop-opacity="0.5"/><stop offset="1" stop-color="#fdf6e3" stop-opacity="0"/></radialGradient>
  <clipPath id="sky"><rect x="0" y="0" width="1320" height="210"/></clipPath>"""
    horizon = 210
    body = [
        f'<rect x="0" y="0" width="{WIDTH}" height="{horizon}" fill="url(#night)"/>',
        stars([(60, 40, 2), (180, 90, 3), (330, 30, 2), (480, 120, 2), (560, 50, 3), (700, 100, 2), (840, 30, 2.5),
               (900, 140, 2), (1020, 70, 3), (1150, 120, 2), (1260, 40, 2.5), (1290, 160, 2)]),
        f'<circle cx="1110" cy="86" r="110" fill="url(#moon)"/>',
        f'<circle cx="1110" cy="86" r="44" fill="#fdf6e3" stroke="{INK}" stroke-width="4"/>'
        f'<circle cx="1096" cy="76" r="8" fill="#e6dcc2"/><circle cx="1126" cy="100" r="6" fill="#e6dcc2"/>',
        f'<rect x="0" y="{horizon}" width="{WIDTH}" height="{HEIGHT - horizon}" fill="url(#deep)"/>',
        f'<path d="M0,{horizon} L{WIDTH},{horizon}" stroke="#8fc9d6" stroke-width="3" opacity="0.7"/>',
        # the moon's road
        "".join(f'<path d="M{1110 - w},{horizon + 8 + 18 * i} L{1110 + w},{horizon + 8 + 18 * i}" stroke="#fdf6e3" stroke-width="4" stroke-linecap="round" opacity="0.25"/>'
                for i, w in enumerate((16, 26, 38))),
        # far off, the kraken rises
        f'<g clip-path="url(#sky)" opacity="0.6">{kraken_arms(900, horizon)}</g>',
    ]
    # Row upon row of fish to the horizon: the nearer, the larger; there is always another row.
    kinds = ["sardine", "mackerel", "pufferfish", "swordfish", "sardine", "mackerel"]
    widths = {"sardine": 70, "mackerel": 90, "pufferfish": 80, "swordfish": 150}
    rows = [(horizon + 14, 0.16, 0.35), (horizon + 34, 0.26, 0.5), (horizon + 66, 0.4, 0.68),
            (horizon + 116, 0.6, 0.85), (horizon + 196, 0.9, 1.0)]
    for r, (y, scale, opacity) in enumerate(rows):
        gap = 420 * scale
        x = 520 + (r % 2) * gap / 2
        k = r
        while x < WIDTH + 80:
            kind = kinds[k % len(kinds)]
            body.append(piece(f"fish/icon_{kind}", x, y, widths[kind] * scale * 1.6, 0, opacity, mirrored=True))
            x += gap
            k += 1
    body += [
        wavelets([(420, 300), (640, 260), (900, 330), (1180, 280), (760, 460), (1040, 470)], "#8fc9d6", 0.5),
        # the lighthouse on its rock, its lamp turned on the sea
        f'<path d="M330,96 L{WIDTH},40 L{WIDTH},250 Z" fill="url(#beam)" opacity="0.55"/>',
        f'<path d="M-20,{HEIGHT} L-20,{horizon + 80} C60,{horizon + 40} 200,{horizon + 50} 300,{horizon + 110} C380,{horizon + 160} 420,{horizon + 230} 440,{HEIGHT} Z" fill="#33474f" stroke="{INK}" stroke-width="5"/>',
        piece("level/base_0", 240, horizon + 10, 300),
        keeper(110, horizon + 160, 70),
        weed(380, HEIGHT, 70), weed(400, HEIGHT, 46),
    ]
    return frame("the endless sea at night: row upon row of fish to the horizon", defs, "\n  ".join(body))


PANELS = [panel_keeper, panel_waves, panel_towers, panel_sea]


def main():
    for number, draw in enumerate(PANELS, start=1):
        (WIKI / f"story_{number}.svg").write_text(draw())


if __name__ == "__main__":
    main()
