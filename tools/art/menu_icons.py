#!/usr/bin/env python3
"""Writes the build menu's tower icons from the towers' own map art, so the menu shows each kind
as the player will see it on the board: assets/sprites/menus/icon_<kind>.svg on its disc, and
icon_<kind>_off.svg greyed for a kind the player cannot afford or that the level does not offer.

Run it after changing a tower's picture in assets/sprites/build/; the icons are committed."""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]
BUILD = ROOT / "assets/sprites/build"
MENUS = ROOT / "assets/sprites/menus"

# Each kind: its tower picture, and the pieces drawn over it as on the board.
KINDS = {
    "harpoon": ["tower_harpoon", "cannon_harpoon"],
    "hatch": ["tower_hatch"],
    "laser": ["tower_laser"],
    "tesla": ["tower_tesla"],
}

DISC = """<defs><clipPath id="disc"><circle cx="70" cy="68" r="62"/></clipPath></defs>
  <circle cx="70" cy="73" r="64" fill="#0e2a3d" opacity="0.35"/>
  <circle cx="70" cy="68" r="62" fill="#0f4f66"/>
  <g clip-path="url(#disc)">
    <rect x="0" y="0" width="140" height="60" fill="#166b80"/>
    <path d="M0,104 C15,98 31,110 46,104 C61,98 77,110 92,104 C107,98 123,110 138,104 C153,98 169,110 184,104 C199,98 215,110 230,104 L140,140 L0,140 Z" fill="#1f8a8a" opacity="0.55"/>
    <path d="M28,34 C40,18 62,12 80,13" fill="none" stroke="#8fe3d6" stroke-width="5" stroke-linecap="round" opacity="0.5"/>
{pieces}
  </g>
  <circle cx="70" cy="68" r="62" fill="none" stroke="#ffd35c" stroke-width="6"/>
  <circle cx="70" cy="68" r="66" fill="none" stroke="#0e2a3d" stroke-width="3.5"/>
  <circle cx="70" cy="68" r="58.5" fill="none" stroke="#0e2a3d" stroke-width="2" opacity="0.6"/>"""

OFF = """  <defs>
  <filter id="off" x="0" y="0" width="100%" height="100%" color-interpolation-filters="sRGB">
    <feColorMatrix type="saturate" values="0.08"/>
    <feComponentTransfer>
      <feFuncR type="linear" slope="0.6" intercept="0.1"/>
      <feFuncG type="linear" slope="0.62" intercept="0.11"/>
      <feFuncB type="linear" slope="0.64" intercept="0.14"/>
    </feComponentTransfer>
  </filter>
  </defs>
<!-- greyed: not available now -->
  <g filter="url(#off)">
{body}
  </g>"""


def piece(name, box):
    """The picture's content as a nested picture in `box` (x, y, width), its ids made its own."""
    text = (BUILD / f"{name}.svg").read_text()
    m = re.match(r'\s*<svg[^>]*viewBox="([^"]+)"[^>]*>(.*)</svg>\s*$', text, re.S)
    if not m:
        raise SystemExit(f"menu_icons: {name}.svg: expected one <svg> with a viewBox")
    view, body = m.group(1), m.group(2)
    body = re.sub(r'id="([^"]+)"', lambda i: f'id="{name}-{i.group(1)}"', body)
    body = re.sub(r'url\(#([^)]+)\)', lambda i: f'url(#{name}-{i.group(1)})', body)
    body = re.sub(r'href="#([^"]+)"', lambda i: f'href="#{name}-{i.group(1)}"', body)
    _, _, vw, vh = (float(v) for v in view.split())
    x, y, width = box
    height = width * vh / vw
    return (f'    <svg x="{x:g}" y="{y - height / 2:g}" width="{width:g}" height="{height:g}" viewBox="{view}">'
            f'{body}</svg>')


def icon(kind, off):
    pieces = []
    for i, name in enumerate(KINDS[kind]):
        if i == 0:
            pieces.append(piece(name, (14, 70, 112)))  # the tower, seen from above as on the board
        else:
            # The harpoon gun, turned a little as if aiming.
            pieces.append(f'    <g transform="rotate(-28 70 70)">\n{piece(name, (25, 70, 90))}\n    </g>')
    body = DISC.format(pieces="\n".join(pieces))
    if off:
        body = OFF.format(body=body)
    note = "greyed, " if off else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="140" height="140" viewBox="0 0 140 140">\n'
            f'<!-- written by tools/art/menu_icons.py ({note}from the {kind} tower\'s own map art) -->\n'
            f'{body}\n</svg>\n')


def main():
    for kind in KINDS:
        (MENUS / f"icon_{kind}.svg").write_text(icon(kind, False))
        (MENUS / f"icon_{kind}_off.svg").write_text(icon(kind, True))


if __name__ == "__main__":
    main()
