#!/usr/bin/env bash
# The shipped program end to end on Linux: ravelo under Xvfb with PulseAudio
# and the real FFmpeg, a fresh HOME, keys and the close request sent the way
# the X server delivers a user's. Screenshots go to BUILD_DIR/screenshots.
#
# Usage: tests/e2e/linux_window.sh BUILD_DIR   (or the repository root)
# shellcheck source=preamble.bash
source "$(dirname "${BASH_SOURCE[0]}")/preamble.bash" linux "$@"
ravelo="$bin/ravelo"
use_services "$work/services"
trap 'end_program_and_services; rm -rf "$work"' EXIT

# A fresh user: the defaults, ~/.config/ravelo/config.json, ~/Videos/Ravelo.
start_ravelo() {
  local home="$1"
  mkdir -p "$home"
  forget_items
  (cd "$work" && exec env -u XDG_CONFIG_HOME -u XDG_VIDEOS_DIR HOME="$home" "$ravelo" \
     >"$home.out" 2>"$home.err") &
  pid=$!
  window=$(timeout 30 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
  # The device listing runs in the background after the first frame.
  sleep 3
  [ -n "$window" ] && xdotool windowfocus --sync "$window"
}

close_and_wait() {
  exit_code=""
  close_window "$window" || return 1
  wait_for 20 is_gone "$pid" || return 1
  wait "$pid"
  exit_code=$?
  pid=""
}

# A configuration for HOME that records with the fake FFmpeg into HOME/out.
fake_ffmpeg_config() {
  mkdir -p "$1/.config/ravelo"
  cat >"$1/.config/ravelo/config.json" <<JSON
{ "output_dir": "$1/out", "ffmpeg_path": "$bin/fake_ffmpeg", "fps": 30,
  "quality": "Mittel", "audio_input": "default" }
JSON
}

streams_are_h264_and_aac() {
  local codecs
  codecs=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$1" | sort | tr '\n' ' ')
  [ "$codecs" = "aac h264 " ]
}

# --- no display: one "Error: " line and exit code 1
env -u DISPLAY HOME="$work/nodisplay-home" "$ravelo" >"$work/nodisplay.out" 2>"$work/nodisplay.err"
nodisplay_code=$?
check "without a display the exit code is 1" test "$nodisplay_code" -eq 1
check "without a display stderr holds one Error: line" \
  one_error_line "$work/nodisplay.out" "$work/nodisplay.err"
sed 's/^/# /' "$work/nodisplay.err"

# --- record with Ctrl+R, stop with Ctrl+R, close
home="$work/home"
start_ravelo "$home"
check "the window Ravelo appears" test -n "$window"
check "the window is 820 x 620" window_size_is "$window" 820 620
import -window root "$shots/idle.png"
# The first listed device is taken, but not written: the user chose nothing.
check "nothing is saved at startup" test ! -e "$home/.config/ravelo/config.json"

ctrl_r
check "Ctrl+R starts FFmpeg" wait_for 10 has_ffmpeg_child
recorder=$(ffmpeg_child)
sleep 3
import -window root "$shots/recording.png"

ctrl_r
check "a second Ctrl+R stops FFmpeg" wait_for 10 no_ffmpeg_child
sleep 0.5
import -window root "$shots/stopped.png"

shopt -s nullglob
videos=("$home"/Videos/Ravelo/ravelo-*.mp4)
shopt -u nullglob
check "one recording in the output folder" test "${#videos[@]}" -eq 1
check "the recording has H.264 video and AAC audio" streams_are_h264_and_aac "${videos[0]:-none}"
check "config.json holds every member" \
  config_has_every_member "$home/.config/ravelo/config.json"
# The list shows PulseAudio's description ("Monitor of NullSink", see
# idle.png); the file keeps the source's name.
check "config.json stores the source name, not its description" \
  grep -q '"audio_input": "test_sink.monitor"' "$home/.config/ravelo/config.json"

meters=$(ffmpeg_children)
check "a level meter runs while idle" test -n "$meters"
close_and_wait
check "closing the window exits with 0" test "$exit_code" = 0
check "no FFmpeg is left" is_gone "${recorder:-0}"
# shellcheck disable=SC2086
check "no level meter is left" wait_for 10 all_gone $meters
check "nothing was written to stderr" test ! -s "$home.err"

# --- closing the window while recording ends FFmpeg
home="$work/home-close"
start_ravelo "$home"
ctrl_r
check "Ctrl+R starts FFmpeg again" wait_for 10 has_ffmpeg_child
recorder=$(ffmpeg_child)
sleep 1
close_and_wait
check "closing while recording exits with 0" test "$exit_code" = 0
check "closing while recording leaves no FFmpeg" is_gone "${recorder:-0}"

# --- a macro tool typing Ctrl+R with no delay: the whole key sequence
# arrives between two frames, Ctrl already released at frame time
home="$work/home-macro"
start_ravelo "$home"
xdotool key ctrl+r
check "Ctrl+R typed at once starts FFmpeg" wait_for 10 has_ffmpeg_child
recorder=$(ffmpeg_child)
sleep 1
xdotool key ctrl+r
check "Ctrl+R typed at once stops FFmpeg" wait_for 10 no_ffmpeg_child
close_and_wait
check "after Ctrl+R typed at once closing exits with 0" test "$exit_code" = 0

# --- an audio source FFmpeg rejects: FFmpeg ends by itself, its output shown
home="$work/home-rejected"
mkdir -p "$home/.config/ravelo"
cat >"$home/.config/ravelo/config.json" <<JSON
{ "output_dir": "$home/out", "ffmpeg_path": "ffmpeg", "fps": 30, "quality": "Niedrig",
  "audio_input": "no_such_source" }
JSON
start_ravelo "$home"
saved_before=$(stat -c %y "$home/.config/ravelo/config.json")
config_saved_again() { [ "$(stat -c %y "$home/.config/ravelo/config.json")" != "$saved_before" ]; }
ctrl_r
# A start saves the configuration once FFmpeg runs.
check "with a rejected audio source FFmpeg starts" wait_for 10 config_saved_again
check "a rejected audio source ends FFmpeg by itself" wait_for 10 no_ffmpeg_child
sleep 1
import -window root "$shots/ffmpeg-ended.png"
# Shift+Tab from nowhere reaches the last control, "Details"; Enter opens it.
xdotool key shift+Tab
sleep 0.3
xdotool key Return
sleep 0.5
import -window root "$shots/ffmpeg-ended-details.png"
close_and_wait
check "after FFmpeg ended by itself closing exits with 0" test "$exit_code" = 0

# --- FFmpeg gets its three standard streams and nothing else of ravelo's
# (the X connection, the OpenGL driver's files, the sound server...): the
# fake FFmpeg lists what it holds open.
home="$work/home-fds"
fake_ffmpeg_config "$home"
export FAKE_FFMPEG_MODE=record FAKE_FFMPEG_FD_REPORT="$work/fds.txt"
start_ravelo "$home"
ctrl_r
fd_report_written() { [ -s "$work/fds.txt" ]; }
check "the fake FFmpeg reports its open files" wait_for 10 fd_report_written
# Besides 0, 1 and 2 only the listing's own handle on /proc/self/fd may show.
only_standard_streams() {
  ! grep -vE '^[012] -> |^[0-9]+ -> /proc/[0-9]+/fd$' "$work/fds.txt"
}
check "FFmpeg holds no file of ravelo's beyond its standard streams" only_standard_streams
ctrl_r
close_and_wait
unset FAKE_FFMPEG_MODE FAKE_FFMPEG_FD_REPORT
check "after the fd check closing exits with 0" test "$exit_code" = 0

# --- an FFmpeg that never answers: the window draws at once and shows that
# it searches for devices; the listing is ended after its time and says why
home="$work/home-hanging"
fake_ffmpeg_config "$home"
export FAKE_FFMPEG_SLEEP_MS=600000 FAKE_FFMPEG_HEARTBEAT_FILE="$work/hang-beat"
forget_items
(cd "$work" && exec env -u XDG_CONFIG_HOME HOME="$home" "$ravelo" >"$home.out" 2>"$home.err") &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
sleep 0.5
import -window root "$shots/searching.png"
# The old window stayed black while it waited: a drawn one has texts and
# widgets, so many colours.
window_drawn() {
  local colours
  colours=$(convert "$1" -format '%k' info: 2>/dev/null)
  [ "${colours:-0}" -gt 20 ]
}
check "with a hanging FFmpeg the window draws at once" window_drawn "$shots/searching.png"
check "the hanging listing runs" test -s "$work/hang-beat"
beat_stopped() {
  local before
  before=$(stat -c %s "$work/hang-beat")
  sleep 0.3
  [ "$(stat -c %s "$work/hang-beat")" = "$before" ]
}
check "the hanging listing is ended after its time" wait_for 10 beat_stopped
sleep 0.3
import -window root "$shots/not-responding.png"
unset FAKE_FFMPEG_SLEEP_MS FAKE_FFMPEG_HEARTBEAT_FILE
close_and_wait
check "after a hanging FFmpeg closing exits with 0" test "$exit_code" = 0

# --- a stop that takes its time: the button says it saves, and a close
# meanwhile still ends with a finished file
home="$work/home-finishing"
fake_ffmpeg_config "$home"
fixtures="$here/../fuzz/corpus/mp4_reader"
export FAKE_FFMPEG_MODE=record FAKE_FFMPEG_FINISH_MS=3000
export FAKE_FFMPEG_RECORD_FROM="$fixtures/fragmented.mp4" FAKE_FFMPEG_COPY_FROM="$fixtures/faststart.mp4"
start_ravelo "$home"
ctrl_r
sleep 1.5
ctrl_r
sleep 0.5
import -window root "$shots/finishing.png"
close_and_wait
unset FAKE_FFMPEG_MODE FAKE_FFMPEG_FINISH_MS FAKE_FFMPEG_RECORD_FROM FAKE_FFMPEG_COPY_FROM
check "closing while saving exits with 0" test "$exit_code" = 0
# Finished where it lies: an ordinary MP4, no fragment left.
finished_file() { python3 "$here/finished_mp4.py" "$home"/out/ravelo-*.mp4; }
check "closing while saving leaves the finished file" finished_file

# --- texts beyond ASCII (Chinese, Greek, ™ from fallback fonts) at the
# minimum size, advanced section open; a setting changed with the mouse is
# saved without asking
home="$work/home-texts"
mkdir -p "$home/.config/ravelo"
cat >"$home/.config/ravelo/config.json" <<'JSON'
{
  "output_dir": "/tmp/Aufnahmen – Größe ÄÖÜ ß/Записи/Βίντεο",
  "ffmpeg_path": "ffmpeg",
  "fps": 200,
  "quality": "Sehr hoch",
  "audio_input": "麦克风 (Realtek® Audio™) — Микрофон “Ströme” ąčęł"
}
JSON
start_ravelo "$home"
stored_fps_is() {
  python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1]))["fps"] != int(sys.argv[2]))' \
    "$home/.config/ravelo/config.json" "$1" 2>/dev/null
}
check "the frame rate choice 30 is clicked" click_item 30 choice
check "a changed setting is saved within a second" wait_for 1 stored_fps_is 30
xdotool windowsize --sync "$window" 680 520
check "the window is drawn at the minimum size" wait_for_drawn_size 680 520
check "the header Erweitert is clicked" click_item Erweitert header
check "Erweitert opens: its FFmpeg row shows" wait_for_item "FFmpeg:" text
# The pointer off the controls, so none is drawn hovered.
xdotool mousemove --window "$window" 400 500
sleep 0.5
import -window root "$shots/texts-minimum-size.png"
close_and_wait
check "with such texts closing exits with 0" test "$exit_code" = 0

echo "# screenshots in $shots"
finish_checks
