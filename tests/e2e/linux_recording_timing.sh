#!/usr/bin/env bash
# Recordings keep time, checked with the project's test picture (frame
# numbers as a barcode, white flashes with beeps): sound and picture in sync
# in a recording made through the window; the picture keeps its rate with
# steady and with bursty sound; every frame rate that can be chosen gives a
# file of that rate and duration. Real FFmpeg, Xvfb, PulseAudio.
#
# Usage: tests/e2e/linux_recording_timing.sh BUILD_DIR   (or the repository root)
# shellcheck source=preamble.bash
source "$(dirname "${BASH_SOURCE[0]}")/preamble.bash" linux "$@"
# shellcheck source=recording.bash
source "$here/recording.bash"
use_services "$work/services"
trap 'stop_picture; stop_feeder; unload_timing_sink; end_program_and_services; rm -rf "$work"' EXIT
load_timing_sink

# Neither the recording FFmpeg nor the one finishing the file (a child of
# ravelo itself).
nothing_records() { no_ffmpeg_child && [ -z "$(pgrep -P "$pid" -x ffmpeg)" ]; }

# --- sync: flashes and beeps at uneven intervals, recorded through Ctrl+R
home="$work/home-sync"
mkdir -p "$home/.config/ravelo"
cat >"$home/.config/ravelo/config.json" <<JSON
{ "output_dir": "$home/out", "ffmpeg_path": "ffmpeg", "fps": 30, "quality": "Niedrig",
  "audio_input": "$timing_sink.monitor" }
JSON
start_feeder steady
(cd "$work" && exec env -u XDG_CONFIG_HOME -u XDG_VIDEOS_DIR HOME="$home" "$build/bin/ravelo" \
   >"$home.out" 2>"$home.err") &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
sleep 3
check "the window Ravelo appears" test -n "$window"
# Recording starts at about 1 s of the picture; the flashes from 4 s on,
# the last ones more than a minute in, so a drift would show.
start_picture --fps 30 --seconds 75 --flash-at 4,5.3,7,8.1,10,11.4,13,40.2,61,66.5 \
  --beep-sink $timing_sink
[ -n "$window" ] && xdotool windowfocus --sync "$window"
sleep 1
ctrl_r
check "Ctrl+R starts FFmpeg under the test picture" wait_for 10 has_ffmpeg_child
sleep 4
import -window root "$shots/test-picture-recording.png"
# A pause between the first flashes and the later ones: the pieces are
# joined at the stop, and the later events lie behind the joint.
sleep 10
xdotool key ctrl+alt+p
check "Ctrl+Alt+P pauses the sync recording" wait_for 10 no_ffmpeg_child
sleep 4
xdotool key ctrl+alt+p
check "a second Ctrl+Alt+P resumes it" wait_for 10 has_ffmpeg_child
sleep 48
ctrl_r
check "a second Ctrl+R ends the recording" wait_for 30 nothing_records
stop_picture
stop_feeder
sleep 1
shopt -s nullglob
videos=("$home"/out/ravelo-*.mp4)
shopt -u nullglob
check "one recording in the output folder" test "${#videos[@]}" -eq 1
synced=${videos[0]:-none}
"$build/bin/sync_check" "$synced" --min-events 8 --max-offset 0.1 >"$work/sync.txt"
sync_code=$?
sed 's/^/# /' "$work/sync.txt"
check "every beep lies within 0.1 s of its flash, over 8 of 10 events, more than a minute and a joint" \
  test "$sync_code" -eq 0
audio_gap=$(awk -v a="$(stream_fact "$synced" a:0 start_time)" -v v="$(stream_fact "$synced" v:0 start_time)" \
  'BEGIN { if (a == "" || v == "") print ""; else printf "%.3f", a - v }')
echo "# the sound starts $audio_gap s after the picture (a gap, not a shift)"
check "the sound track starts within 2 s of the picture" is_within "$audio_gap" -0.2 2
close_window "$window"
wait_for 20 is_gone "$pid"
pid=""

# --- the picture keeps its rate, whatever the sound does: each frame of a
# 30 fps recording of a 60 fps picture shows another picture
for kind in steady bursty; do
  start_feeder "$kind"
  start_picture --fps 60 --seconds 14
  sleep 1
  record_command 8 30 Niedrig "$timing_sink.monitor" "$work/rate-$kind"
  stop_picture
  stop_feeder
  "$build/bin/frame_count" "$recorded" >"$work/count.txt"
  late=$(picture_late_percent)
  echo "# $kind sound: $(tr '\n' ' ' <"$work/count.txt")(test picture late for $late % of its frames)"
  share=$(sed -n 's/^distinct_share=//p' "$work/count.txt")
  check "with $kind sound at least 99 % of the frames are different pictures" is_within "${share:-0}" 0.99 1
done

# The same picture without sound, for the figures: what this machine allows.
start_picture --fps 60 --seconds 12
sleep 1
timeout 20 ffmpeg -hide_banner -nostdin -y -f x11grab -framerate 30 -i "$DISPLAY" -t 8 -c:v libx264 \
  -preset ultrafast -crf 27 -r 30 "$work/no-sound.mp4" >/dev/null 2>&1
stop_picture
echo "# no sound (reference): $("$build/bin/frame_count" "$work/no-sound.mp4" | tr '\n' ' ')"

# --- every frame rate that can be chosen: the file has it, and the duration
start_feeder steady
for fps in 15 30 60 120; do
  record_command 4 "$fps" Niedrig "$timing_sink.monitor" "$work/fps-$fps"
  rate=$(stream_fact "$recorded" v:0 r_frame_rate)
  frames=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets \
    -of csv=p=0 "$recorded" 2>/dev/null)
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$recorded" 2>/dev/null)
  echo "# $fps fps: rate $rate, $frames frames, $duration s"
  check "$fps fps: the file states $fps frames per second" test "$rate" = "$fps/1"
  check "$fps fps: about 4 s long" is_within "${duration:-0}" 3 5
  per_second=$(awk -v f="${frames:-0}" -v d="${duration:-0}" 'BEGIN { if (d > 0) printf "%.2f", f / d; else print 0 }')
  check "$fps fps: $fps frames per second of the file" is_within "$per_second" \
    "$(awk -v f="$fps" 'BEGIN { print f * 0.95 }')" "$(awk -v f="$fps" 'BEGIN { print f * 1.05 }')"
done
stop_feeder

echo "# screenshots in $shots"
finish_checks
