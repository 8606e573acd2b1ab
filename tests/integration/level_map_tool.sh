#!/bin/sh
# The map tool as a designer runs it: the pond map in its fixture folder becomes a scene that the
# game's lint accepts (the map check included), and a broken map writes nothing and says why.
#   level_map_tool.sh TIDEWATCH_MAP TIDEWATCH FIXTURE_FOLDER
set -u
tool=$1 game=$2 fixture=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$fixture"/. "$work"/
mkdir -p "$work/scenes"
fail() { echo "level_map_tool: $*"; exit 1; }

"$tool" "$work/maps/Pond.tmj" || fail "the tool refused the pond map"
[ -f "$work/scenes/Pond.json" ] || fail "no scenes/Pond.json beside the map's folder"
"$game" lint --data "$work" > "$work/lint.txt" 2>&1 || { cat "$work/lint.txt"; fail "the lint refused the scene the tool made"; }

# A base drawn as a rectangle: exit 1, the map's file and the object named, the scene untouched.
cp "$work/scenes/Pond.json" "$work/before.json"
sed 's/"point": *true/"point":false/' "$work/maps/Pond.tmj" > "$work/maps/Bad.tmj"
cp "$work/maps/Pond.level.json" "$work/maps/Bad.level.json"
if "$tool" "$work/maps/Bad.tmj" --out "$work/scenes/Pond.json" > "$work/out.txt" 2>&1; then fail "the tool took a base drawn as a rectangle"; fi
grep -q "Bad.tmj: layer 'Objects': object 'Base' (id 3): expected a point" "$work/out.txt" || { cat "$work/out.txt"; fail "no error naming the map, layer and object"; }
cmp -s "$work/before.json" "$work/scenes/Pond.json" || fail "a refused map still wrote the scene"
echo "level_map_tool: ok"
