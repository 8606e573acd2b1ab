#!/usr/bin/env python3
"""Lays a map's land from its buildable tiles: the group `Shore` with the layer `Ground` (the
look's ground square on every land cell, the plain one and, here and there, the one with a
feature) over the layer `Bank` (the look's shore piece under every land cell at the island's
border, so the islands read as shapes). Land is every cell of the `Tiles` layer and, where the
map has a beach along its bottom (rows BEACH_ROW and below), those rows. Run it again after
moving tiles in Tiled; it changes only the Shore group and leaves everything else of the map.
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
bank = gid[f"tiles/{args.look}_shore.png"]

width, height = tmj["width"], tmj["height"]
tiles = next(layer for layer in tmj["layers"] if layer["name"] == "Tiles")
land = {(i % width, i // width) for i, value in enumerate(tiles["data"]) if value}
if args.beach_row is not None:
    land |= {(column, row) for column in range(width) for row in range(args.beach_row, height)}


def border(cell):
    column, row = cell
    return any((column + dx, row + dy) not in land
               for dx in (-1, 0, 1) for dy in (-1, 0, 1)
               if 0 <= column + dx < width and 0 <= row + dy < height)


ground = [0] * (width * height)
banks = [0] * (width * height)
for column, row in land:
    # One square in five carries the feature, spread by a fixed hash so a redraw keeps them.
    ground[row * width + column] = featured if (column * 7 + row * 13) % 5 == 0 else plain
    if border((column, row)):
        banks[row * width + column] = bank

next_id = tmj["nextlayerid"]


def tile_layer(name, data, sorting_order, offset):
    global next_id
    layer = {"data": data, "height": height, "id": next_id, "name": name, "offsetx": offset[0],
             "offsety": offset[1], "opacity": 1,
             "properties": [{"name": "sortingOrder", "type": "int", "value": sorting_order}],
             "type": "tilelayer", "visible": True, "width": width, "x": 0, "y": 0}
    next_id += 1
    return layer


# The shore piece is half a cell larger each way than a cell: centred on its cell.
group = {"id": next_id, "layers": [], "name": "Shore", "opacity": 1, "type": "group", "visible": True, "x": 0, "y": 0}
next_id += 1
group["layers"] = [tile_layer("Bank", banks, -2, (-16, 16)), tile_layer("Ground", ground, -1, (0, 0))]
layers = [layer for layer in tmj["layers"] if layer["name"] != "Shore"]
at = next(i for i, layer in enumerate(layers) if layer["name"] == "Channel") + 1
layers.insert(at, group)
tmj["layers"] = layers
tmj["nextlayerid"] = next_id

# A layer's cells on one line, as Tiled writes them.
text = json.dumps(tmj, indent=1)
text = re.sub(r'"data": \[([\d,\s]+)\]', lambda m: '"data": [' + ", ".join(re.findall(r"\d+", m.group(1))) + "]", text)
with open(args.map, "w") as file:
    file.write(text + "\n")
