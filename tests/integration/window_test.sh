#!/usr/bin/env bash
# Plays the showcase scene in a real window on a private X server: clicks the button with the
# mouse, closes the window as a player would, and checks the trace heard the button's sound.
#   window_test.sh TIDEWATCH FIXTURE_DIR SHOWCASE_DIR SOURCE_DIR TEST_ASSETS_DIR
# Exits 77 (skipped) where Xvfb, xdotool or python3 is missing.
set -u

readonly SKIP=77
game=$1
fixture=$2
showcase=$3
source_dir=$4
test_assets=$5  # the sheets and music only tests use, which the game reads with --assets

for tool in Xvfb xdotool python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window test skipped: $tool is not installed"
    exit $SKIP
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tidewatch-window.XXXXXX")
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "window test failed: $*"
  for f in game.log trace.jsonl; do
    [ -f "$work/$f" ] && { echo "--- $f"; cat "$work/$f"; }
  done
  exit 1
}

# Without a display the game must say how to run without one, not play into nowhere.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --assets "$test_assets" --data "$fixture" >"$work/nodisplay.log" 2>&1
code=$?
[ "$code" -eq 2 ] || fail "without a display the game exited with $code, expected 2: $(cat "$work/nodisplay.log")"
grep -q -- "--headless" "$work/nodisplay.log" || fail "without a display the message does not name --headless: $(cat "$work/nodisplay.log")"

# On a loaded machine (two sanitized suites side by side) every step below can take many times
# its usual length: each wait is for the thing itself, with a limit far beyond any real need.
# wait_for SECONDS COMMAND...: true as soon as COMMAND succeeds, false after SECONDS.
wait_for() {
  local limit=$(( $1 * 10 ))
  shift
  for _ in $(seq "$limit"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Xvfb picks a free display itself and writes its number to the descriptor we give it, once it
# is ready to take connections. -noreset: by default an X server resets itself when its last
# client leaves, and each game run below is the only client; a game that connects while the
# server is still resetting after the one before would find no display.
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 60 grep -q '^[0-9][0-9]*$' "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
# Why a game found no display, should one ever: is the server still there, and what did it say.
no_display() {
  grep -q "no display to open a window on" "$1" || return 0
  kill -0 "$xvfb_pid" 2>/dev/null && echo "(Xvfb on $DISPLAY is running)" || echo "(Xvfb on $DISPLAY has exited)"
  cat "$work/xvfb.log"
}

# The dummy driver keeps a test machine's speakers quiet and still runs the mixer.
SDL_AUDIODRIVER=dummy "$game" --assets "$test_assets" --data "$showcase" --scene Showcase --size 1280x720 \
  --trace "$work/trace.jsonl" >"$work/game.log" 2>&1 &
game_pid=$!

window=""
find_window() {
  window=$(xdotool search --name '^Tidewatch$' 2>/dev/null | head -n1)
  [ -n "$window" ] && return 0
  kill -0 "$game_pid" 2>/dev/null || fail "the game exited before its window opened $(no_display "$work/game.log")"
  return 1
}
wait_for 60 find_window || fail "no window named Tidewatch appeared"

# Where the showcase's sound button is, from its layout: anchored centre/bottom, inset (-240, 70),
# size 360 x 120 on the 1920 x 1080 canvas, which fills the 16:9 window.
read -r width height < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, s, "x"); print s[1], s[2] }')
read -r x y < <(awk -v w="$width" -v h="$height" 'BEGIN {
  scale = (w / 1920 < h / 1080) ? w / 1920 : h / 1080
  left = (w - 1920 * scale) / 2; top = (h - 1080 * scale) / 2
  printf "%d %d\n", left + (960 - 240) * scale, top + (1080 - 70 - 60) * scale }')

# The press must come after the scene has loaded and drawn a frame (laid out by then), which
# under sanitizers takes seconds: wait until the button's place is no longer the window's black.
drawn_at() {
  python3 - "$window" "$x" "$y" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit(1)
image = x11.XGetImage(display, int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), 1, 1, (1 << 32) - 1, 2)  # ZPixmap
drawn = False
if image:
    data = ctypes.cast(image + 16, ctypes.POINTER(ctypes.c_void_p)).contents.value  # XImage.data, after four ints
    drawn = any(ctypes.string_at(data, 3))
x11.XCloseDisplay(display)
sys.exit(0 if drawn else 1)
PY
}
wait_for 60 drawn_at || fail "the game drew nothing where its button is within a minute"
xdotool mousemove --window "$window" "$x" "$y"
sleep 0.2
xdotool click 1
sleep 1

# Close it the way a window manager does: WM_DELETE_WINDOW, which the game answers by quitting.
python3 - "$window" <<'PY' || fail "could not ask the window to close"
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit(1)
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1])
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, int(sys.argv[1]), 0, 0, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
PY

game_gone() { ! kill -0 "$game_pid" 2>/dev/null; }
wait_for 60 game_gone || fail "the game did not quit when its window was closed"
wait "$game_pid"
code=$?
game_pid=""
[ "$code" -eq 0 ] || fail "the game exited with $code"

grep -q '"kind":"scene","name":"Showcase"' "$work/trace.jsonl" || fail "the trace has no load of Showcase"
grep -q '"kind":"audio","event":"start","clip":"sfx/click"' "$work/trace.jsonl" ||
  fail "the click on the button at ($x, $y) did not start its sound sfx/click"
grep -q '"kind":"end","reason":"quit"' "$work/trace.jsonl" || fail "the trace does not end with a quit"

# A script can play in the window too, a tick a frame, and the frames' costs are written down:
# the script clicks the same button, the run stops after its 40 frames.
printf 'ticks 2\nclick "Sound Button"\nexpect audio sfx/click\nwait 10\n' >"$work/click.txt"
SDL_AUDIODRIVER=dummy "$game" --assets "$test_assets" --data "$showcase" --scene Showcase --size 640x360 --script "$work/click.txt" --frames 40 \
  --frame-stats "$work/frames.json" --trace "$work/scripted.jsonl" >"$work/game.log" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the scripted window run exited with $code: $(cat "$work/game.log") $(no_display "$work/game.log")"
grep -q '"kind":"end","reason":"frames","ticks":40' "$work/scripted.jsonl" ||
  fail "the scripted window run did not stop after its 40 frames: $(tail -n1 "$work/scripted.jsonl")"
python3 - "$work/frames.json" <<'PY' || fail "the frame statistics are not what 40 drawn frames give: $(head -c 400 "$work/frames.json")"
import json, sys
stats = json.load(open(sys.argv[1]))
assert stats["frames"] == 40 and len(stats["perFrame"]) == 40, stats["frames"]
assert stats["presented"] >= 1 and stats["drawCalls"]["max"] > 0 and stats["peakResidentKiB"] > 0
PY
# The game itself in the window: from the main menu through the level select into Level 1 (the
# fixture's two short waves), passed, and back to the level select with Level 2 open; the
# progress lands in the settings file.
SDL_AUDIODRIVER=dummy "$game" --assets "$test_assets" --size 1280x720 --data "$source_dir/tests/fixtures/level_waves_pass" \
  --settings "$work/settings.json" --script "$source_dir/tests/integration/window_path.txt" \
  --trace "$work/path.jsonl" >"$work/path.log" 2>&1
code=$?
[ "$code" -eq 0 ] || fail "the whole path in a window exited with $code: $(grep -v '"audio"' "$work/path.jsonl" | tail -n5) $(no_display "$work/path.log")"
grep -q '"kind":"scene","name":"Menu"' "$work/path.jsonl" || fail "the window run did not start at the main menu"
grep -q '"LevelLock": 2' "$work/settings.json" || fail "the pass was not stored: $(cat "$work/settings.json")"

echo "window test passed: the button at ($x, $y) played sfx/click, a script played 40 frames in a window, and the game was played from its main menu through a level and back"
