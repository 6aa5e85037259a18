#!/usr/bin/env bash
# What to record, end to end on Linux with the real FFmpeg: a 1920x1080 Xvfb
# with windows of known colours at known places, and PulseAudio with two null
# sinks playing 440 Hz (the default sink: the system sound) and 1 kHz (the
# "microphone"). Each recording runs through the recorder's start and stop
# (record_for); the files are judged by their frames and sound.
#
# Usage: tests/e2e/linux_capture.sh BUILD_DIR   (or the repository root)
# shellcheck source=preamble.bash
source "$(dirname "${BASH_SOURCE[0]}")/preamble.bash" linux "$@"
# Always servers of its own: the screen size and the sinks are part of the test.
unset DISPLAY PULSE_SERVER
RAVELO_SCREEN=1920x1080x24 start_services "$work/services"
helpers=()
trap 'for p in "${helpers[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done;
      stop_services; rm -rf "$work"' EXIT

pactl load-module module-null-sink sink_name=tone_low >/dev/null
pactl load-module module-null-sink sink_name=tone_high >/dev/null
pactl set-default-sink tone_low
play_tone() {  # SINK FREQUENCY
  ffmpeg -hide_banner -loglevel error -re -f lavfi -i "sine=frequency=$2:sample_rate=48000" \
    -ac 2 -f pulse -buffer_duration 20 -device "$1" "tone $2" </dev/null &
  helpers+=($!)
}
play_tone tone_low 440
play_tone tone_high 1000

# Blue desktop, a red and a green window on it.
"$bin/solid_window" Hintergrund 0 0 1920 1080 0000ff >/dev/null &
helpers+=($!)
sleep 0.3
"$bin/solid_window" Rot 100 100 400 300 ff0000 >/dev/null &
helpers+=($!)
"$bin/solid_window" "Grünes Fenster" 800 500 301 201 00ff00 >/dev/null &
helpers+=($!)
sleep 1

# record NAME SECONDS JSON-MEMBERS: records with these members; the file's
# path goes to $work/NAME.path, the driver's output to $work/NAME.out.
record() {
  cat >"$work/$1.json" <<JSON
{ "output_dir": "$work/out", "ffmpeg_path": "ffmpeg", "fps": 30, "quality": "Hoch",
  "audio_input": "tone_high.monitor", $3 }
JSON
  "$bin/record_for" "$work/$1.json" "$2" >"$work/$1.out" 2>&1
  local code=$?
  tail -1 "$work/$1.out" >"$work/$1.path"
  [ "$code" -eq 0 ] || sed 's/^/# /' "$work/$1.out"
  return "$code"
}
file_of() { cat "$work/$1.path"; }

video_size_is() {  # FILE WxH
  [ "$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=s=x:p=0 "$1")" = "$2" ]
}
audio_streams_are() {  # FILE COUNT
  [ "$(ffprobe -v error -select_streams a -show_entries stream=index -of csv=p=0 "$1" | wc -l)" -eq "$2" ]
}

# colour_at FILE X Y RRGGBB: the pixel of the frame at 1 s is within 40 of it per channel.
colour_at() {
  ffmpeg -v error -ss 1 -i "$1" -frames:v 1 -f rawvideo -pix_fmt rgb24 "$work/frame.rgb" -y &&
    python3 - "$work/frame.rgb" "$(ffprobe -v error -select_streams v:0 \
      -show_entries stream=width -of csv=p=0 "$1")" "$2" "$3" "$4" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
width, x, y, want = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
got = data[(y * width + x) * 3:(y * width + x) * 3 + 3]
expected = bytes.fromhex(want)
ok = len(got) == 3 and all(abs(a - b) <= 40 for a, b in zip(got, expected))
if not ok:
    print("# pixel", x, y, "is", got.hex(), "not", want)
sys.exit(0 if ok else 1)
PY
}

# band_level FILE TRACK FREQUENCY: mean volume (dB) of the track around the
# frequency (two band-passes: the other tone ends up below -60 dB).
band_level() {
  local band="bandpass=f=$3:width_type=q:w=8"
  ffmpeg -hide_banner -nostats -i "$1" -map "0:a:$2" \
    -af "$band,$band,volumedetect" -f null - 2>&1 |
    sed -n 's/.*mean_volume: \(-\?[0-9.]*\) dB/\1/p' | tail -1
}
louder_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "" && a > b) }'; }
# holds_tone FILE TRACK FREQUENCY / lacks_tone FILE TRACK FREQUENCY
holds_tone() { louder_than "$(band_level "$@")" -40; }
lacks_tone() { ! louder_than "$(band_level "$@")" -55; }

# --- the screen
check "a region records" record region 2 '"capture_area": "region", "capture_region": "201,151,301,201", "sound": "none"'
f=$(file_of region)
check "the region is 300x200 (odd sizes made even)" video_size_is "$f" 300x200
check "the region shows the red window" colour_at "$f" 150 100 ff0000
check "with no sound the file has no audio stream" audio_streams_are "$f" 0

check "a window records" record window 2 '"capture_area": "window", "capture_window": "Grünes Fenster", "sound": "none"'
f=$(file_of window)
check "the window's file is its even size" video_size_is "$f" 300x200
check "the window's file is green" colour_at "$f" 10 190 00ff00

check "the desktop records" record desktop 2 '"capture_area": "desktop", "sound": "none", "draw_mouse": false'
f=$(file_of desktop)
check "the desktop is 1920x1080" video_size_is "$f" 1920x1080
check "the desktop shows red at the red window" colour_at "$f" 300 250 ff0000
check "the desktop shows green at the green window" colour_at "$f" 950 600 00ff00
check "the desktop shows blue elsewhere" colour_at "$f" 1500 200 0000ff

record gone 1 '"capture_area": "window", "capture_window": "Geschlossen", "sound": "none"'
check "a window that is not open gives a clear message" \
  grep -q 'Das Fenster „Geschlossen“ ist nicht mehr geöffnet' "$work/gone.out"

# --- the sound
check "system sound and microphone mixed record" record mixed 3 '"sound": "system_and_device", "capture_area": "region", "capture_region": "0,0,320,240"'
f=$(file_of mixed)
check "the mix is one audio track" audio_streams_are "$f" 1
check "the mix holds the system sound (440 Hz)" holds_tone "$f" 0 440
check "the mix holds the microphone (1 kHz)" holds_tone "$f" 0 1000

check "two tracks record" record tracks 3 '"sound": "system_and_device", "separate_tracks": true, "capture_area": "region", "capture_region": "0,0,320,240"'
f=$(file_of tracks)
mixed_low=$(band_level "$(file_of mixed)" 0 440)
check "two tracks are two audio streams" audio_streams_are "$f" 2
check "track 1 holds the system sound" holds_tone "$f" 0 440
check "track 1 lacks the microphone" lacks_tone "$f" 0 1000
check "track 2 holds the microphone" holds_tone "$f" 1 1000
check "track 2 lacks the system sound" lacks_tone "$f" 1 440
# A mix that halved each source (amix's normalising) would be 6 dB lower.
check "the mix keeps the system sound's loudness" \
  awk -v m="$mixed_low" -v t="$(band_level "$f" 0 440)" 'BEGIN { d = m - t; exit !(d > -2 && d < 2) }'
echo "# mix at 440 Hz: $mixed_low dB"
for t in 0 1; do
  for fr in 440 1000; do echo "# tracks: track $t at $fr Hz: $(band_level "$f" $t $fr) dB"; done
done

# --- level meters and the silence watch (the quiet sink plays nothing)
pactl load-module module-null-sink sink_name=quiet >/dev/null
"$bin/level_for" tone_low.monitor 11 >"$work/level_playing.out" 2>&1 &
helpers+=($!)
level_playing=$!
"$bin/level_for" quiet.monitor 11 >"$work/level_quiet.out" 2>&1
wait "$level_playing"
sed 's/^/# playing: /' "$work/level_playing.out"
sed 's/^/# quiet: /' "$work/level_quiet.out"
level_of() { sed -n 's/^level=\(-\?[0-9.inf]*\) .*/\1/p' "$1"; }
check "the meter shows the playing tone (about -21 dB)" \
  awk -v l="$(level_of "$work/level_playing.out")" 'BEGIN { exit !(l > -30 && l < -10) }'
check "a playing source gets no silence warning" grep -q 'silent=0' "$work/level_playing.out"
check "a source silent for 10 s gets the silence warning" grep -q 'silent=1' "$work/level_quiet.out"
"$bin/level_for" no_such_source 3 >"$work/level_missing.out" 2>&1
check "a source that cannot be opened ends the meter with FFmpeg's reason" \
  grep -q 'ended: .*no_such_source' "$work/level_missing.out"

# --- the region overlay, through the window (a fresh user, no sound)
home="$work/home"
mkdir -p "$home/.config/ravelo"
config="$home/.config/ravelo/config.json"
cat >"$config" <<JSON
{ "output_dir": "$work/out", "capture_area": "region", "capture_region": "0,0,100,100",
  "sound": "none" }
JSON
forget_items
(cd "$work" && exec env -u XDG_CONFIG_HOME HOME="$home" "$bin/ravelo" >"$work/ravelo.out" 2>&1) &
pid=$!
helpers+=("$pid")
window=$(timeout 30 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
sleep 2
overlay_open() { [ -n "$(xdotool search --name '^Ravelo – Region$' 2>/dev/null)" ]; }
overlay_closed() { ! overlay_open; }
stored_region() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["capture_region"])' "$config"; }
# Starts and stops a recording so that the settings are written.
save_by_recording() {
  xdotool windowfocus --sync "$window"
  ctrl_r
  sleep 1.5
  ctrl_r
  sleep 1
}
# "Aufziehen" stands right of the region field.
click_aufziehen() { click_item Aufziehen button; }

wait_for_item Aufziehen button
import -window root "$shots/linux-capture-region-rows.png"
click_aufziehen
check "Aufziehen opens the overlay" wait_for 10 overlay_open
xdotool mousemove 1000 200 mousedown 1
sleep 0.2
xdotool mousemove 1200 300
sleep 0.2
xdotool mousemove 1321 441
sleep 0.3
import -window root "$shots/linux-capture-overlay.png"
xdotool mouseup 1
check "a release closes the overlay" wait_for 10 overlay_closed
save_by_recording
check "the drag gives the region between its corners" test "$(stored_region)" = "1000,200,321,241"

click_aufziehen
check "the overlay opens again" wait_for 10 overlay_open
xdotool mousemove 100 100 mousedown 1
sleep 0.2
xdotool mousemove 500 500 key Escape
check "Esc closes the overlay" wait_for 10 overlay_closed
xdotool mouseup 1
save_by_recording
check "after Esc the region is unchanged" test "$(stored_region)" = "1000,200,321,241"

echo "# screenshots in $shots"
finish_checks
