#!/bin/sh
# Draws the pictures of the level maps' tileset (data/maps/level.tsj) from the game's own art, so
# that a map in Tiled shows the level as the game draws it. A grid cell is 64 pixels: one world
# unit. The water and the sand are drawn two cells square, as the scenes scale them; a buildable
# tile is its sand with the faint resting frame over it, the cue tile with its emphasis.
#   tools/art/map_tiles.sh        (from the source tree's top; needs rsvg-convert)
set -eu
out=data/maps/tiles
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rsvg-convert -w 128 -h 128 assets/sprites/level/water.svg -o "$out/water.png"
rsvg-convert -w 128 -h 128 assets/sprites/level/sand.svg -o "$out/sand.png"
rsvg-convert -w 64 -h 64 assets/sprites/level/channel.svg -o "$out/channel.png"
# rsvg-convert reads the pictures an SVG places only from beside it.
cp assets/sprites/level/sand.svg assets/sprites/build/tile_rest.svg assets/sprites/build/tile_emphasis.svg "$work"/
over() { # TOP OPACITY OUT: the sand with TOP over it
  cat > "$work/tile.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">
  <image width="100" height="100" xlink:href="sand.svg"/>
  <image width="100" height="100" opacity="$2" xlink:href="$1"/>
</svg>
SVG
  rsvg-convert -w 64 -h 64 "$work/tile.svg" -o "$3"
}
over tile_rest.svg 0.2 "$out/tile.png"
over tile_emphasis.svg 0.9 "$out/tile_cue.png"
# A picture at its size in the game: 100 of its SVG's pixels to a cell of 64.
at_size() { # SVG OUT
  width=$(sed -n 's/^<svg[^>]* width="\([0-9]*\)".*/\1/p' "$1")
  height=$(sed -n 's/^<svg[^>]* height="\([0-9]*\)".*/\1/p' "$1")
  rsvg-convert -w $((width * 64 / 100)) -h $((height * 64 / 100)) "$1" -o "$2"
}
# The open-water look's buildable ground and its shore's pieces.
for svg in assets/sprites/level/ground*.svg assets/sprites/level/shore_*.svg assets/sprites/level/corner_*.svg; do
  at_size "$svg" "$out/level_$(basename "$svg" .svg).png"
done
# Each other level's own look: its water (two cells square), its channel, its ground, its shore's
# pieces and its decorations.
for look in dunes lagoon kelp harbour nightreef coral storm; do
  for svg in assets/sprites/$look/*.svg; do
    name=$(basename "$svg" .svg)
    case "$name" in
      water | islet) rsvg-convert -w 128 -h 128 "$svg" -o "$out/${look}_$name.png" ;;
      *) at_size "$svg" "$out/${look}_$name.png" ;;
    esac
  done
done
