#!/bin/sh
# Draws the pictures of the level maps' tileset (data/maps/level.tsj) from the game's own art, so
# that a map in Tiled shows the level as the game draws it. A grid cell is 64 pixels: one world
# unit. The water and the sand are drawn two cells square, as the scenes scale them.
#   tools/art/map_tiles.sh        (from the source tree's top; needs rsvg-convert)
set -eu
out=data/maps/tiles
mkdir -p "$out"
rsvg-convert -w 128 -h 128 assets/sprites/level/water.svg -o "$out/water.png"
rsvg-convert -w 128 -h 128 assets/sprites/level/sand.svg -o "$out/sand.png"
rsvg-convert -w 64 -h 64 assets/sprites/level/channel.svg -o "$out/channel.png"
rsvg-convert -w 64 -h 64 assets/sprites/build/tile_rest.svg -o "$out/tile.png"
rsvg-convert -w 64 -h 64 assets/sprites/build/tile_emphasis.svg -o "$out/tile_cue.png"
