#!/usr/bin/env bash
# The shipped Windows program end to end: ravelo.exe under wine with the real
# ffmpeg.exe next to it, in a wine prefix of its own. DirectShow audio does
# not work under wine, so a recording started there ends by itself.
# Screenshots go to BUILD_DIR/screenshots.
#
# Usage: tests/e2e/wine_window.sh BUILD_DIR   (the Windows build folder; the
# repository root stands for its build-win folder)
# shellcheck source=preamble.bash
source "$(dirname "${BASH_SOURCE[0]}")/preamble.bash" windows "$@"
start_own_wine "$work"

# The processes of this prefix whose command line matches the pattern
# (other programs of the machine lack this prefix in their environment).
ours_named() {
  local p
  for p in $(pgrep -f "$1"); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p"
  done
}
# Wine names a process by its Windows path ("C:\...\ffmpeg.exe ...") or by
# the exe without its suffix ("ffmpeg -hide_banner ..."); never fake_ffmpeg.
our_ffmpeg() { ours_named '(^|[\\/])ffmpeg(\.exe)? '; }
no_ffmpeg_left() { [ -z "$(our_ffmpeg)" ]; }
has_ffmpeg() { [ -n "$(our_ffmpeg)" ]; }

roaming=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Roaming)
config="$roaming/ravelo/config.json"

# --- no display: one "Error: " line and exit code 1
(cd "$bin" &&
  env -u DISPLAY timeout 120 wine ./ravelo.exe >"$work/nodisplay.out" 2>"$work/nodisplay.err")
nodisplay_code=$?
check "without a display the exit code is 1" test "$nodisplay_code" -eq 1
check "without a display stderr holds one Error: line" \
  one_error_line "$work/nodisplay.out" "$work/nodisplay.err"
sed 's/^/# /' "$work/nodisplay.err"

# --- start, Ctrl+R, FFmpeg ends by itself, close
forget_items
(cd "$bin" && exec timeout 300 wine ./ravelo.exe >"$work/ravelo.out" 2>"$work/ravelo.err") &
pid=$!
window=$(timeout 60 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
check "the window Ravelo appears" test -n "$window"
check "the window is 820 x 620" window_size_is "$window" 820 620
# The state is built (two FFmpeg device listings) before the first frame.
sleep 6
import -window root "$shots/wine-idle.png"
check "nothing is saved at startup" test ! -e "$config"

xdotool windowfocus --sync "$window"
ctrl_r
check "Ctrl+R starts: the configuration file appears" wait_for 30 test -s "$config"
check "config.json holds every member" config_has_every_member "$config"
check "FFmpeg ends by itself" wait_for 30 no_ffmpeg_left
sleep 1
import -window root "$shots/wine-ended.png"

close_window "$window"
check "closing the window ends the program" wait_for 30 is_gone "$pid"
wait "$pid"
exit_code=$?
pid=""
check "closing the window exits with 0" test "$exit_code" = 0
check "no FFmpeg is left" no_ffmpeg_left

# --- "Kein Ton": whole desktop and a 640x360 region at 60 fps, started and
# stopped with Ctrl+R in the window; the MP4 plays, has the size and the rate.
videos=$(dirname "$(dirname "$roaming")")/Videos/Ravelo
newest_mp4() { ls -t "$videos"/*.mp4 2>/dev/null | head -1; }
# Decodes every frame: no error on the way, exit code 0.
plays_completely() {
  local errors
  errors=$(ffmpeg -v error -i "$1" -f null - 2>&1) && [ -z "$errors" ]
}
video_is() {  # FILE WxH RATE
  [ "$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height,r_frame_rate \
       -of csv=s=x:p=0 "$1")" = "$2x$3" ]
}
no_audio() { [ -z "$(ffprobe -v error -select_streams a -show_entries stream=index -of csv=p=0 "$1")" ]; }
record_through_window() {  # NAME SIZE MEMBERS
  cat >"$config" <<JSON
{ "fps": 60, "quality": "Niedrig", "sound": "none", $3 }
JSON
  rm -f "$videos"/*.mp4
  forget_items
  (cd "$bin" && exec timeout 120 wine ./ravelo.exe >"$work/$1.out" 2>"$work/$1.err") &
  pid=$!
  window=$(timeout 60 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
  sleep 4
  xdotool windowfocus --sync "$window"
  [ "$1" = region ] && import -window root "$shots/wine-no-sound-rows.png"
  ctrl_r
  check "$1: FFmpeg records" wait_for 20 has_ffmpeg
  sleep 3
  import -window root "$shots/wine-$1-recording.png"
  check "$1: FFmpeg is still recording after 3 s" has_ffmpeg
  ctrl_r
  check "$1: Ctrl+R stops and FFmpeg ends" wait_for 30 no_ffmpeg_left
  sleep 1
  local file
  file=$(newest_mp4)
  check "$1: a file is saved" test -s "$file"
  check "$1: the file plays to its end" plays_completely "$file"
  check "$1: it is $2 at 60 fps" video_is "$file" "$2" 60/1
  check "$1: it has no sound" no_audio "$file"
  ffprobe -v error -show_entries format=duration:stream=nb_frames -of csv=p=0 "$file" | sed "s/^/# $1: /"
  close_window "$window"
  wait_for 30 is_gone "$pid"
  wait "$pid"
  pid=""
}
screen=$(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
record_through_window desktop "$screen" '"capture_area": "desktop"'
record_through_window region 640x360 '"capture_area": "region", "capture_region": "100,100,640,360"'
rm -f "$videos"/*.mp4

# --- the fake FFmpeg beside ravelo.exe: a listing that hangs leaves the
# window drawn and searching, then it says FFmpeg does not answer; a slow
# stop shows the saving state, and a close meanwhile keeps the finished file
start_with_fake() {
  forget_items
  (cd "$bin" && exec timeout 300 wine ./ravelo.exe >"$work/ravelo.out" 2>"$work/ravelo.err") &
  pid=$!
  window=$(timeout 60 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
}
close_and_reap() {
  close_window "$window"
  wait_for 30 is_gone "$pid"
  wait "$pid"
  exit_code=$?
  pid=""
}
mkdir -p "$(dirname "$config")"
echo '{"ffmpeg_path": "fake_ffmpeg", "fps": 30, "quality": "Mittel", "audio_input": "default"}' \
  >"$config"
export FAKE_FFMPEG_SLEEP_MS=600000
start_with_fake
sleep 1.5
import -window root "$shots/wine-searching.png"
no_fake_left() { [ -z "$(ours_named '^fake_ffmpeg ')" ]; }
check "the hanging listing runs" eval '! no_fake_left'
check "the hanging listing is ended after its time" wait_for 15 no_fake_left
sleep 0.5
import -window root "$shots/wine-not-responding.png"
unset FAKE_FFMPEG_SLEEP_MS
close_and_reap
check "after a hanging FFmpeg closing exits with 0" test "$exit_code" = 0

# Wine's Z: drive reaches the repository's MP4 fixtures.
fixtures=$(cd "$here/../fuzz/corpus/mp4_reader" && pwd)
export FAKE_FFMPEG_MODE=record FAKE_FFMPEG_FINISH_MS=4000
export FAKE_FFMPEG_RECORD_FROM="Z:$fixtures/fragmented.mp4" FAKE_FFMPEG_COPY_FROM="Z:$fixtures/faststart.mp4"
start_with_fake
sleep 4
xdotool windowfocus --sync "$window"
ctrl_r
sleep 2
ctrl_r
sleep 1
import -window root "$shots/wine-finishing.png"
close_and_reap
unset FAKE_FFMPEG_MODE FAKE_FFMPEG_FINISH_MS FAKE_FFMPEG_RECORD_FROM FAKE_FFMPEG_COPY_FROM
check "closing while saving exits with 0" test "$exit_code" = 0
# The finishing copy's result, in place of the fragmented recording.
finished_file() { cmp -s "$fixtures/faststart.mp4" "$WINEPREFIX"/drive_c/users/*/Videos/Ravelo/ravelo-*.mp4; }
check "closing while saving leaves the finished file" finished_file

# --- encoders: the fake lists two hardware encoders, NVENC passes its
# trial; x264 chosen at "Hoch" and 60 frames per second is measured and
# shown as adjusted, and "Encoder:" under "Erweitert" offers what passed
echo '{"ffmpeg_path": "fake_ffmpeg", "fps": 60, "quality": "Hoch", "audio_input": "default", "encoder": "libx264"}' \
  >"$config"
export FAKE_FFMPEG_MODE=record FAKE_FFMPEG_ENCODERS=h264_nvenc,h264_qsv FAKE_FFMPEG_WORKING_ENCODERS=h264_nvenc
export FAKE_FFMPEG_PRESET_SPEEDS=medium=0.5,fast=0.8,faster=1.1,veryfast=1.6
# The earlier runs of the fake kept its trials (none passed then).
cache="$(dirname "$config")/calibration-cache.json"
rm -f "$cache"
start_with_fake
measured() { grep -q '"veryfast"' "$cache" 2>/dev/null; }
check "the preset measurement is kept beside the configuration" wait_for 30 measured
check "the hardware trial is kept too" grep -q h264_nvenc "$cache"
sleep 1
import -window root "$shots/wine-adjusted-preset.png"
# "Erweitert", then the encoder row's list.
check "the header Erweitert is clicked" click_item Erweitert header
check "the encoder list is clicked open" click_item "##encoder" combo
check "the encoder list offers NVENC, which passed its trial" wait_for_item "NVIDIA NVENC" list-item
check "the list does not offer Quick Sync, which failed it" \
  test "$(item_rect "Intel Quick Sync" list-item 2>/dev/null)" = ""
import -window root "$shots/wine-encoder-row.png"
close_and_reap
unset FAKE_FFMPEG_MODE FAKE_FFMPEG_ENCODERS FAKE_FFMPEG_WORKING_ENCODERS FAKE_FFMPEG_PRESET_SPEEDS
check "closing after the measurement exits with 0" test "$exit_code" = 0

# --- a global hotkey without R in it (Ctrl+R in the window cannot stand in):
# wine sees X key events only while one of its windows has the focus, and
# hands a registered combination to the program's hotkey window. (Ctrl+Alt+F
# keys are the X server's console switches, not keys for wine.)
printf '{ "hotkey": "Ctrl+Alt+K" }' >"$config"
forget_items
(cd "$bin" && exec timeout 300 wine ./ravelo.exe >"$work/hotkey.out" 2>"$work/hotkey.err") &
pid=$!
window=$(timeout 60 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
sleep 6
xdotool windowfocus --sync "$window"
saved_before=$(stat -c %y "$config")
config_saved_again() { [ "$(stat -c %y "$config")" != "$saved_before" ]; }
# Key codes of the evdev keymap: 37 Control_L, 64 Alt_L, 45 k.
xdotool keydown 37 keydown 64 keydown 45 keyup 45 keyup 64 keyup 37
check "Ctrl+Alt+K starts: the configuration is saved again" wait_for 30 config_saved_again
check "Ctrl+Alt+K is the hotkey stored" grep -q '"hotkey": "Ctrl+Alt+K"' "$config"
import -window root "$shots/wine-hotkey-recording.png"
check "FFmpeg ends by itself after the hotkey start" wait_for 30 no_ffmpeg_left
close_window "$window"
check "after the hotkey start the window closes" wait_for 30 is_gone "$pid"
wait "$pid"
pid=""

echo "# screenshots in $shots"
finish_checks
