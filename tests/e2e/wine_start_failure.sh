#!/usr/bin/env bash
# How the Windows build reports a start failure, under wine with a display:
# a message box with the "Error: " line, the same line on the standard error
# stream, and the exit once the box is closed. The platform test driver
# calls the same function as ravelo.exe, which cannot be made to fail with a
# display on demand; without one, ravelo.exe itself is started from cmd. Screenshots go to BUILD_DIR/screenshots.
#
# Usage: tests/e2e/wine_start_failure.sh BUILD_DIR   (the Windows build
# folder; the repository root stands for its build-win folder)
# shellcheck source=preamble.bash
source "$(dirname "${BASH_SOURCE[0]}")/preamble.bash" windows "$@"

start_own_wine "$work"

line="Error: Das Fenster konnte nicht geöffnet werden – Größe ÄÖÜ ß"
(cd "$build/bin" && exec timeout 120 wine ./platform_test_driver.exe report-start-failure \
   "Ravelo" "$line" >"$work/out" 2>"$work/err") &
pid=$!
box=$(timeout 60 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
check "a message box titled Ravelo appears" test -n "$box"
sleep 1
import -window root "$shots/wine-start-failure.png"
check "the program waits while the box is open" kill -0 "$pid"
check "stderr holds the same line" test "$(tr -d '\r' <"$work/err")" = "$line"
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return
check "closing the box ends the program" wait_for 20 is_gone "$pid"
wait "$pid"
code=$?
pid=""
check "the exit code is 1" test "$code" -eq 1

# The shipped GUI program started from a console (cmd) without a display:
# its line shows in that console, and the box cannot open, so it exits.
(cd "$build/bin" && env -u DISPLAY timeout 120 wine cmd /c "ravelo.exe & echo ended" \
   >"$work/cmd.out" 2>&1)
cmd_shows_error() {
  local lines
  lines=$(tr -d '\r' <"$work/cmd.out")
  grep -q '^Error: .' <<<"$lines" && grep -qx 'ended' <<<"$lines"
}
check "ravelo.exe started from cmd prints its Error: line there" cmd_shows_error
sed 's/^/# /' "$work/cmd.out"

echo "# screenshots in $shots"
finish_checks
