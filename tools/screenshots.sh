#!/bin/sh
# Every screen of the game as a player meets it, at a 16:9 screen, a 20:9 phone and a 4:3 tablet,
# taken headless: the main menu, options and credits, each page of the encyclopedia and each
# panel of its story, the level select with each panel of its story and without it, each level
# at its start, in play and with its build menu open, and both end panels. Written to
# build/screenshots/WxH/ (SIZES="WxH ..." picks others); besides, a harpoon tower's range on its
# tile while its button is held, and the endless level in play with wounded fish and an armoured
# one shrugging off a hit. Look at them before calling a visible change done.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
game="$root/build/tidewatch"
out="${OUT:-$root/build/screenshots}"
sizes=${SIZES:-"1280x720 2400x1080 1024x768"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
  echo "wait 1.2"
  echo "screenshot menu.png"
  echo "click Menu/Buttons/Options"
  echo "ticks 1"
  echo "wait 0.5"
  echo "screenshot options.png"
  echo "click Options/Panel/CreditsButton"
  echo "wait 0.5"
  echo "screenshot credits.png"
  echo "click Options/Credits/Panel/Close"
  echo "wait 0.3"
  echo "click Options/Back"
  echo "ticks 1"
  echo "wait 0.3"
  echo "click Menu/Buttons/Encyclopedia"
  for tab in 0 1 2 3 4 5 6 7 8; do
    echo "click Menu/Wiki/Panel/Tabs/Tab$tab"
    echo "wait 0.3"
    echo "screenshot encyclopedia_$tab.png"
  done
  # The story's panels, turned with the next button; the last one closes the book.
  echo "click Menu/Wiki/Panel/StoryButton"
  for panel in 1 2 3 4; do
    echo "wait 0.3"
    echo "screenshot encyclopedia_story_$panel.png"
    [ $panel = 4 ] || echo "click Menu/Wiki/Panel/Story/Next"
  done
  echo "click Menu/Wiki/Panel/Story/Finish"
  echo "wait 0.2"
  echo "click Menu/Wiki/Panel/Close"
  echo "click Menu/Buttons/Play"
  echo "ticks 1"
  echo "wait 0.2"
  echo "screenshot level_select_story.png"
  for panel in 2 3 4; do
    echo "click LevelSelect/Story/Book/Next"
    echo "wait 0.2"
    echo "screenshot level_select_story_$panel.png"
  done
  echo "click LevelSelect/Story/Book/Finish"
  echo "wait 0.2"
  echo "screenshot level_select.png"
  echo "quit"
} > "$work/front.txt"

# A level: behind its curtain, at its start, with the build menu open on TILE, then in play with
# harpoon towers on TOWERS (a list of "x y"), the waves started by the play button when START is
# "play" (else by the money running low), then the pause menu's encyclopedia. CARD "card": the
# level brings a tower kind, and its card, at the start, is pressed away before the build menu.
level_script() {
  tile=$1 start=$2 card=$3
  shift 3
  echo "ticks 2"
  echo "screenshot start_curtain.png"
  echo "click LevelInterface/Transition/TapCatcher"
  echo "wait 0.5"
  echo "screenshot start.png"
  [ "$card" != card ] || echo "click LevelInterface/KindBanner/Card"
  echo "tap $tile"
  echo "ticks 2"
  echo "wait 0.3"
  echo "screenshot build_menu.png"
  echo "click LevelInterface/BuildMenu/HarpoonButton"
  echo "ticks 2"
  for at in "$@"; do
    echo "tap $at"
    echo "ticks 2"
    echo "click LevelInterface/BuildMenu/HarpoonButton"
    echo "ticks 2"
  done
  [ "$start" != play ] || echo "click LevelInterface/PauseButton"
  echo "wait 12"
  echo "screenshot play.png"
  echo "click LevelInterface/PauseButton"
  echo "wait 0.3"
  echo "click LevelInterface/PauseMenu/Panel/Encyclopedia"
  echo "wait 0.3"
  echo "screenshot pause_encyclopedia.png"
  echo "quit"
}
level_script "-2 1" auto - "-4 0" > "$work/Level1.txt"
level_script "-4 1" play card "-6 1" > "$work/Level2.txt"
level_script "-7 3" play - "-8 1" > "$work/Endless.txt"
# The later levels: the build menu on the start's lit tile, a harpoon tower on another.
level_script "-5 3" play card "-8 2" > "$work/Level3.txt"
level_script "-2 3" play card "-8 2" > "$work/Level4.txt"
level_script "-5 3" play - "-3 3" > "$work/Level5.txt"
level_script "5 3" play - "-8 2" > "$work/Level6.txt"
level_script "-3 3" play - "2 3" > "$work/Level7.txt"
level_script "0 3" play - "-8 2" > "$work/Level8.txt"

# Level 1 passed by its reference plan (the balance run's), and lost with none.
{
  printf 'ticks 2\nclick LevelInterface/Transition/TapCatcher\nwait 0.2\n'
  cat "$root/tests/balance/plans/Level1/reference.txt"
  printf 'wait 240\nscreenshot passed.png\nquit\n'
} > "$work/passed.txt"
cat > "$work/lost.txt" <<'SCRIPT'
ticks 2
click LevelInterface/Transition/TapCatcher
wait 0.2
click LevelInterface/PauseButton
wait 90
screenshot lost.png
quit
SCRIPT

# Level 1's build menu with the harpoon button held: the tower's range on the tile. The button's
# centre as a world point at WxH, and a point of the panel above it: the menu stands at the right
# edge, the button's centre 405 reference pixels in from it and 147 above the middle, and a world
# unit is 100 reference pixels about the centre.
range_script() {
  set -- $(echo "$1" | awk -Fx '{ s = $1 / 1920; if ($2 / 1080 < s) s = $2 / 1080;
    printf "%.3f 1.47 2.97", ($1 / 2 - 405 * s) / (100 * s) }')
  echo "ticks 2"
  echo "click LevelInterface/Transition/TapCatcher"
  echo "wait 0.5"
  echo "tap -2 1"
  echo "ticks 2"
  echo "down $1 $2"
  echo "ticks 2"
  echo "screenshot build_range.png"
  echo "move $1 $3"
  echo "up"
  echo "quit"
}

# The endless level with a tesla tower by the channel: wounded fish carry their bars, and at
# 14.4 s the tesla's pulse glances off the pufferfish's armour and its shield flashes.
cat > "$work/wounded.txt" <<'SCRIPT'
ticks 2
click LevelInterface/Transition/TapCatcher
wait 0.5
tap -6 -1
ticks 2
click LevelInterface/BuildMenu/TeslaButton
ticks 2
click LevelInterface/PauseButton
wait 14.4
screenshot wounded.png
quit
SCRIPT

# The level select of a player who has played a while: stars on the passed levels, the endless
# level's best wave (the records of tests/fixtures/records).
printf 'ticks 2\nwait 0.3\nscreenshot level_select.png\nquit\n' > "$work/records.txt"

run() {  # SIZE SCENE SCRIPT PREFIX
  size=$1 scene=$2 script=$3 prefix=$4
  dir="$out/$size"
  shot="$work/shots-$size-$prefix"
  mkdir -p "$dir" "$shot"
  scene_arg=""
  [ -z "$scene" ] || scene_arg="--scene $scene"
  # Each run on its own settings, fresh unless put there first, so the story and the first level
  # open as for a new player.
  (cd "$shot" && "$game" --headless --dt 0.02 --size "$size" $scene_arg --settings "$work/settings-$size-$prefix.json" \
     --script "$work/$script" > "$work/$prefix-$size.log" 2>&1) ||
    { echo "screenshots: $script at $size failed:" >&2; cat "$work/$prefix-$size.log" >&2; exit 1; }
  for file in "$shot"/*.png; do
    name=$(basename "$file")
    [ -z "$prefix" ] && cp "$file" "$dir/$name" || cp "$file" "$dir/${prefix}_$name"
  done
}

for size in $sizes; do
  run "$size" "" front.txt ""
  for level in Level1 Level2 Level3 Level4 Level5 Level6 Level7 Level8 Endless; do
    run "$size" "$level" "$level.txt" "$(echo "$level" | tr 'A-Z' 'a-z')"
  done
  run "$size" Level1 passed.txt level1
  run "$size" Level1 lost.txt level1
  range_script "$size" > "$work/range-$size.txt"
  run "$size" Level1 "range-$size.txt" level1
  run "$size" Endless wounded.txt endless
  cp "$root/tests/fixtures/records/settings.json" "$work/settings-$size-records.json"
  run "$size" LevelSelect records.txt records
done
echo "screenshots: written to $out"
