#!/bin/sh
# Pictures of the game as a player meets it, at a 16:9 screen and a 20:9 phone, taken headless:
# the front end, a level in play with its build menu, the pause menu's encyclopedia and the end
# panel. Written to build/screenshots/WxH/; look at them before calling a visible change done.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
game="$root/build/tidewatch"
out="$root/build/screenshots"
sizes=${SIZES:-"1280x720 2400x1080 1024x768"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/front.txt" <<'SCRIPT'
wait 1.2
screenshot menu.png
click Menu/Buttons/Options
ticks 1
wait 0.5
screenshot options.png
click Options/Panel/CreditsButton
wait 0.5
screenshot credits.png
click Options/Credits/Panel/Close
wait 0.3
click Options/Back
ticks 1
wait 0.3
click Menu/Buttons/Encyclopedia
wait 0.3
screenshot encyclopedia.png
click Menu/Wiki/Panel/Close
click Menu/Buttons/Play
ticks 1
wait 0.2
screenshot level_select_story.png
click LevelSelect/Story/Continue
wait 0.2
screenshot level_select.png
quit
SCRIPT

cat > "$work/level1.txt" <<'SCRIPT'
ticks 2
screenshot level1_transition.png
click LevelInterface/Transition/TapCatcher
wait 0.5
screenshot level1_start.png
tap -2 1
ticks 2
wait 0.3
screenshot level1_build_menu.png
click LevelInterface/BuildMenu/HarpoonButton
ticks 2
tap -4 0
ticks 2
click LevelInterface/BuildMenu/HarpoonButton
ticks 2
wait 12
screenshot level1_play.png
click LevelInterface/PauseButton
wait 0.3
click LevelInterface/PauseMenu/Panel/Encyclopedia
wait 0.3
screenshot level1_encyclopedia.png
quit
SCRIPT

cat > "$work/level1_end.txt" <<'SCRIPT'
ticks 2
click LevelInterface/Transition/TapCatcher
wait 0.2
tap -2 1
ticks 2
click LevelInterface/BuildMenu/HarpoonButton
ticks 2
tap -4 0
ticks 2
click LevelInterface/BuildMenu/HarpoonButton
ticks 2
tap -4 1
ticks 2
click LevelInterface/BuildMenu/HarpoonButton
wait 90
screenshot level1_end.png
quit
SCRIPT

for size in $sizes; do
  mkdir -p "$out/$size"
  for script in front level1 level1_end; do
    scene=""
    [ "$script" = front ] || scene="--scene Level1"
    settings="$work/settings-$size-$script.json"
    (cd "$out/$size" && "$game" --headless --dt 0.02 --size "$size" $scene --settings "$settings" \
       --script "$work/$script.txt" > "$work/$script-$size.log" 2>&1) ||
      { echo "screenshots: $script at $size failed:" >&2; cat "$work/$script-$size.log" >&2; exit 1; }
  done
done
echo "screenshots: written to $out"
