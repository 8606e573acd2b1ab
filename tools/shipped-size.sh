#!/usr/bin/env bash
# What a player downloads, as `make run`'s build lays it out: the program (without its debug
# information and symbols, which the build keeps aside in tidewatch.debug), the runtime assets
# and the level data (all of data/, as the browser build packs it). What only tests use is built
# apart, in <build>/test-assets, and not counted. Prints one line a kind, in bytes, and the total;
# `--markdown` prints a table for docs/performance.md.
set -euo pipefail
build=${1:-build}
format=${2:-}
assets=$build/assets
data=$(cd "$(dirname "$0")/.." && pwd)/data

sum() { # the bytes of the files given, 0 for none
  local total=0 f
  for f in "$@"; do [ -f "$f" ] && total=$((total + $(stat -c %s "$f"))); done
  echo "$total"
}

shopt -s nullglob globstar
program=$(sum "$build/tidewatch")
sprites=$(sum "$assets"/sprites/*.png "$assets"/sprites/*.json)
fonts=$(sum "$assets"/fonts/*.ttf "$assets"/fonts/*.json "$assets"/fonts/*.txt)
sounds=$(sum "$assets"/audio/**/*.ogg "$assets"/audio/clips.json)
levels=$(sum "$data"/**/*)
total=$((program + sprites + fonts + sounds + levels))

mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1000000 }'; }  # a download's megabytes: 10^6 bytes
if [ "$format" = "--markdown" ]; then
  echo "| Part | Size |"
  echo "|---|---:|"
  echo "| program (\`tidewatch\`, debug information and symbols aside) | $(mb "$program") |"
  echo "| sprite sheets (PNG pages and their JSON) | $(mb "$sprites") |"
  echo "| fonts | $(mb "$fonts") |"
  echo "| music and sounds (Ogg Vorbis) | $(mb "$sounds") |"
  echo "| level data (\`data/\`) | $(mb "$levels") |"
  echo "| **total** | **$(mb "$total")** |"
else
  printf '%-8s %10d\n' program "$program" sprites "$sprites" fonts "$fonts" sounds "$sounds" levels "$levels" total "$total"
fi
