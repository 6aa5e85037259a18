# Sourced by preamble.bash for the end-to-end scripts: counting checks,
# waiting, the keys, the clicks by name and the checks both platforms share,
# the services. (Not a *.sh: the test script runs every one of those.)

e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/services.sh
source "$e2e_dir/../../scripts/services.sh"

# The X server and sound server of start_services: those of the caller when
# DISPLAY and PULSE_SERVER are set, else new ones in DIR.
own_services=0
use_services() {
  if [ -z "${DISPLAY:-}" ] || [ -z "${PULSE_SERVER:-}" ]; then
    start_services "$1"
    own_services=1
  fi
}

# start_own_wine WORK_DIR, for a script that runs Windows programs: the
# services, a fresh wine prefix of its own in WORK_DIR/wine (never the
# caller's) with HOME in WORK_DIR too (wine links the prefix's Videos and
# other folders into HOME), and at exit the program under test, the
# prefix's wine server and the services ended and WORK_DIR removed. A
# prefix that cannot be made ends the script with a failed check.
start_own_wine() {
  # shellcheck source=../../scripts/wine.sh
  source "$e2e_dir/../../scripts/wine.sh"
  use_services "$1/services"
  export HOME="$1/home"
  mkdir -p "$HOME"
  # shellcheck disable=SC2064  # the folder is fixed now
  trap "end_program_and_services; stop_wine; rm -rf '$1'" EXIT
  unset WINEPREFIX
  if ! start_wine "$1/wine"; then
    check "a wine prefix of its own" false
    finish_checks
    exit
  fi
}

# The program under test ($pid) if it still runs, then own services.
pid=""
end_program_and_services() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  fi
  if [ "$own_services" = 1 ]; then stop_services; fi
}

passed=0
failed=0
check() {
  local name="$1"
  shift
  if "$@"; then
    echo "ok - $name"
    passed=$((passed + 1))
  else
    echo "not ok - $name"
    failed=$((failed + 1))
  fi
}

# The closing line, and the exit code of the whole script.
finish_checks() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# Polls a command every 100 ms for up to $1 seconds.
wait_for() {
  local seconds="$1"
  shift
  local i
  for i in $(seq 1 $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Key codes of the evdev keymap that Xvfb loads: 37 is Control_L, 27 is r.
# Held like a person's press, so the frame sees Ctrl down with the R event.
ctrl_r() {
  xdotool keydown 37
  sleep 0.1
  xdotool keydown 27
  sleep 0.1
  xdotool keyup 27
  sleep 0.1
  xdotool keyup 37
}

is_gone() { ! kill -0 "$1" 2>/dev/null; }

# The FFmpegs of the program under test ($pid, Linux): each runs under a
# guardian process (a child of ravelo), so it is a grandchild.
ffmpeg_children() {
  local guardian
  for guardian in $(pgrep -P "$pid"); do
    pgrep -P "$guardian" -x ffmpeg
  done
}
# The recording's FFmpeg among them: it writes an MP4 (its last argument);
# the level meters' write nothing.
ffmpeg_child() {
  local p
  for p in $(ffmpeg_children); do
    tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -q '\.mp4 $' && echo "$p"
  done | head -1
}
all_gone() {
  local p
  for p in "$@"; do is_gone "$p" || return 1; done
}
has_ffmpeg_child() { [ -n "$(ffmpeg_child)" ]; }
no_ffmpeg_child() { [ -z "$(ffmpeg_child)" ]; }

# window_size_is WINDOW WIDTH HEIGHT
window_size_is() {
  local geometry
  geometry=$(xwininfo -id "$1")
  grep -q "Width: $2\$" <<<"$geometry" && grep -q "Height: $3\$" <<<"$geometry"
}

# The sizes of a window's icon ("16x16 32x32 "): xprop draws each one under
# a line "Icon (W x H):".
window_icon_sizes() {
  xprop -id "$1" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)):.*/\1x\2/p' |
    tr '\n' ' '
}

# Asks the window to close as a window manager does for its close button.
close_window() { python3 "$e2e_dir/close_window.py" "$1"; }

# one_error_line STDOUT_FILE STDERR_FILE: nothing on stdout, one "Error: "
# line on stderr (CR before the line feed allowed).
one_error_line() {
  local lines
  lines=$(tr -d '\r' <"$2")
  [ "$(wc -l <<<"$lines")" -eq 1 ] && grep -q '^Error: .' <<<"$lines" && [ ! -s "$1" ]
}

# run_helper NAME ARGS...: a helper program of the build ($bin), under wine
# for the Windows build.
run_helper() {
  local name="$1"
  shift
  if [ "${e2e_platform:-linux}" = windows ]; then
    (cd "$bin" && timeout 120 wine "./$name.exe" "$@")
  else
    "$bin/$name" "$@"
  fi
}

# config_has_every_member FILE: the file holds the members the program
# writes for its defaults (default_config_json), no more and no fewer.
config_has_every_member() {
  local defaults
  defaults=$(run_helper default_config_json) || return 1
  python3 - "$1" "$defaults" <<'PY'
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    config = json.load(f)
members = json.loads(sys.argv[2])
if not members or sorted(config) != sorted(members):
    print("# members", sorted(config), "where the program writes", sorted(members))
    sys.exit(1)
PY
}

# --- Controls by their names. The program under test writes the items of
# the frame on screen to $item_log (RAVELO_ITEM_LOG, set by preamble.bash;
# the format is in src/main/toolkit/item_log.h); its window is $window.
# Labels match exactly; KIND (button, choice, combo, list-item, header,
# field, text, ...) narrows the match, and N takes the Nth match in drawing
# order where a label still shows more than once.

# Before a program starts: the log of the one before is not its own.
forget_items() { rm -f "$item_log"; }

# item_rect LABEL [KIND [N]]: "LEFT TOP RIGHT BOTTOM" in window pixels.
item_rect() { python3 "$e2e_dir/items.py" rect "$item_log" "$@"; }

# wait_for_item LABEL [KIND [N]]: until the one item is drawn, for a generous
# minute; if it never is, says which items are there (at once when several
# match).
wait_for_item() {
  local i code
  for i in $(seq 1 600); do
    item_rect "$@" >/dev/null 2>&1
    code=$?
    [ "$code" -eq 0 ] && return 0
    [ "$code" -eq 2 ] && break
    sleep 0.1
  done
  echo "# $(item_rect "$@" 2>&1 >/dev/null)"
  return 1
}

# click_at X Y: a click of the primary button in the window.
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# click_item LABEL [KIND [N]]: waits for the item and clicks its centre.
click_item() {
  wait_for_item "$@" || return 1
  local left top right bottom
  read -r left top right bottom <<<"$(item_rect "$@")"
  click_at $(((left + right) / 2)) $(((top + bottom) / 2))
}

# wait_for_drawn_size WIDTH HEIGHT: a frame of that size is on screen.
drawn_size_is() { [ "$(python3 "$e2e_dir/items.py" size "$item_log" 2>/dev/null)" = "$1 $2" ]; }
wait_for_drawn_size() { wait_for 60 drawn_size_is "$@"; }
