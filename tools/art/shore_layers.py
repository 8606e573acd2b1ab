#!/usr/bin/env python3
"""Lays a map's land from its buildable tiles: the layer `Ground` (the look's ground square on
every land cell, the plain one and, here and there, the one with a feature) over the group
`Shore` of layers `Bank N`, ... `Corner SW` (the look's shore pieces round each island, so the
islands read as shapes). Land is every cell of the `Tiles` layer and, where the
map has a beach along its bottom (rows BEACH_ROW and below), those rows. Run it again after
moving tiles in Tiled; it changes only those layers and leaves everything else of the map.
    tools/art/shore_layers.py data/maps/Level5.tmj harbour [--beach-row 12]"""
import argparse
import json
import re

parser = argparse.ArgumentParser()
parser.add_argument("map")
parser.add_argument("look")
parser.add_argument("--beach-row", type=int, default=None, help="the first row of a beach along the bottom")
args = parser.parse_args()

with open(args.map) as file:
    tmj = json.load(file)
with open("data/maps/level.tsj") as file:
    tileset = json.load(file)
first_gid = next(entry["firstgid"] for entry in tmj["tilesets"] if entry.get("source") == "level.tsj")
gid = {tile["image"]: tile["id"] + first_gid for tile in tileset["tiles"]}
plain = gid[f"tiles/{args.look}_ground.png"]
featured = gid[f"tiles/{args.look}_ground_b.png"]

width, height = tmj["width"], tmj["height"]
tiles = next(layer for layer in tmj["layers"] if layer["name"] == "Tiles")
land = {(i % width, i // width) for i, value in enumerate(tiles["data"]) if value}
if args.beach_row is not None:
    land |= {(column, row) for column in range(width) for row in range(args.beach_row, height)}

ground = [0] * (width * height)
for column, row in land:
    # One square in five carries the feature, spread by a fixed hash so a redraw keeps them.
    ground[row * width + column] = featured if (column * 7 + row * 13) % 5 == 0 else plain

# The shore's pieces lie in the water cell beside the land: a strip on each side where land meets
# water, a rounded piece where both sides of a corner and the cell across it are water. Tiled draws
# a piece from its cell's bottom-left corner, so those that must hug the cell's top or right edge
# sit on a layer whose offset moves them there: one layer a kind of piece (name, the piece's
# direction from its land cell, offset).
PIECES = [("Bank N", "shore_n", (0, -1), (0, 0)), ("Bank S", "shore_s", (0, 1), (0, -48)),
          ("Bank E", "shore_e", (1, 0), (0, 0)), ("Bank W", "shore_w", (-1, 0), (48, 0)),
          ("Corner NE", "corner_ne", (1, -1), (0, 0)), ("Corner NW", "corner_nw", (-1, -1), (48, 0)),
          ("Corner SE", "corner_se", (1, 1), (0, -48)), ("Corner SW", "corner_sw", (-1, 1), (48, -48))]


def piece_layer(picture, direction):
    data = [0] * (width * height)
    dx, dy = direction
    for column, row in land:
        at = (column + dx, row + dy)
        if not (0 <= at[0] < width and 0 <= at[1] < height) or at in land:
            continue
        if dx and dy and ((column + dx, row) in land or (column, row + dy) in land):
            continue  # an inner corner: the strips of both sides meet there
        data[at[1] * width + at[0]] = gid[f"tiles/{args.look}_{picture}.png"]
    return data


next_id = tmj["nextlayerid"]


def tile_layer(name, data, sorting_order, offset):
    global next_id
    layer = {"data": data, "height": height, "id": next_id, "name": name, "offsetx": offset[0],
             "offsety": offset[1], "opacity": 1,
             "properties": [{"name": "sortingOrder", "type": "int", "value": sorting_order}],
             "type": "tilelayer", "visible": True, "width": width, "x": 0, "y": 0}
    next_id += 1
    return layer


group = {"id": next_id, "layers": [], "name": "Shore", "opacity": 1, "type": "group", "visible": True, "x": 0, "y": 0}
next_id += 1
group["layers"] = [tile_layer(name, piece_layer(picture, direction), -2, offset)
                   for name, picture, direction, offset in PIECES]
# The ground a root of its own: a beach and the tiles are more squares than one list may hold
# beside the shore's pieces.
layers = [layer for layer in tmj["layers"] if layer["name"] not in ("Shore", "Ground")]
at = next(i for i, layer in enumerate(layers) if layer["name"] == "Channel") + 1
layers[at:at] = [group, tile_layer("Ground", ground, -1, (0, 0))]
tmj["layers"] = layers
tmj["nextlayerid"] = next_id

# A layer's cells on one line, as Tiled writes them.
text = json.dumps(tmj, indent=1)
text = re.sub(r'"data": \[([\d,\s]+)\]', lambda m: '"data": [' + ", ".join(re.findall(r"\d+", m.group(1))) + "]", text)
with open(args.map, "w") as file:
    file.write(text + "\n")
