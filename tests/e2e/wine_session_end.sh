#!/usr/bin/env bash
# The end of the user's session (logoff, shutdown) during a recording, under
# wine: the GUI program has no console, so the session's end reaches it as
# WM_QUERYENDSESSION / WM_ENDSESSION (wine's `wineboot --end-session` sends
# them as Windows does, then ends the programs). The recording is stopped
# and finished before the program goes, as a window close does. The fake
# FFmpeg beside ravelo.exe records a fragmented fixture and answers the
# finishing copy with a complete one. Screenshots go to BUILD_DIR/screenshots.
#
# Usage: tests/e2e/wine_session_end.sh BUILD_DIR   (the Windows build
# folder; the repository root stands for its build-win folder)
# shellcheck source=preamble.bash
source "$(dirname "${BASH_SOURCE[0]}")/preamble.bash" windows "$@"

start_own_wine "$work"
user_dir=$(dirname "$(echo "$WINEPREFIX"/drive_c/users/*/AppData)")
config="$user_dir/AppData/Roaming/ravelo/config.json"
mkdir -p "$(dirname "$config")"
echo '{"ffmpeg_path": "fake_ffmpeg", "fps": 30, "quality": "Mittel", "audio_input": "default"}' \
  >"$config"

# Wine's Z: drive reaches the repository's MP4 fixtures.
fixtures=$(cd "$here/../fuzz/corpus/mp4_reader" && pwd)
export FAKE_FFMPEG_MODE=record FAKE_FFMPEG_FINISH_MS=500
export FAKE_FFMPEG_RECORD_FROM="Z:$fixtures/fragmented.mp4" FAKE_FFMPEG_COPY_FROM="Z:$fixtures/faststart.mp4"

(cd "$bin" && exec timeout 300 wine ./ravelo.exe >"$work/ravelo.out" 2>"$work/ravelo.err") &
pid=$!
window=$(timeout 60 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
check "the window Ravelo appears" test -n "$window"
# The device listing runs in the background after the first frame.
sleep 4
xdotool windowfocus --sync "$window"
ctrl_r
shopt -s nullglob
recordings() { echo "$user_dir"/Videos/Ravelo/ravelo-*.mp4; }
recording_started() { [ -n "$(recordings)" ]; }
check "Ctrl+R starts a recording" wait_for 30 recording_started
sleep 1
import -window root "$shots/wine-session-end-recording.png"

timeout 120 wine wineboot --end-session >"$work/wineboot.out" 2>&1
check "the session's end ends ravelo" wait_for 30 is_gone "$pid"
wait "$pid"
pid=""
# The finishing copy's result, in place of the fragmented recording.
finished_file() {
  local files
  read -r -a files <<<"$(recordings)"
  [ ${#files[@]} -eq 1 ] && cmp -s "$fixtures/faststart.mp4" "${files[0]}"
}
check "the recording was stopped and finished before the end" finished_file
ls -l "$user_dir"/Videos/Ravelo | sed 's/^/# /'

echo "# screenshots in $shots"
finish_checks
