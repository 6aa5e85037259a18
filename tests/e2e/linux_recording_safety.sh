#!/usr/bin/env bash
# What is left of a recording when things go wrong, end to end on Linux: the
# shipped ravelo under Xvfb with PulseAudio and the real FFmpeg. FFmpeg or
# ravelo killed, a logout's SIGTERM to everything at once, a full disk, a
# double tap and a sub-second recording. Screenshots go to
# BUILD_DIR/screenshots.
#
# Usage: tests/e2e/linux_recording_safety.sh BUILD_DIR   (or the repository root)
# shellcheck source=preamble.bash
source "$(dirname "${BASH_SOURCE[0]}")/preamble.bash" linux "$@"
ravelo="$bin/ravelo"
use_services "$work/services"
mounted=""
end_all() {
  end_program_and_services
  [ -n "$mounted" ] && umount -l "$mounted" 2>/dev/null
  rm -rf "$work"
}
trap end_all EXIT

# The guardian of a process (its parent).
guardian_of() { ps -o ppid= -p "$1" | tr -d ' '; }
# The recording's FFmpeg, not a level meter's (common.bash).
has_ffmpeg() { has_ffmpeg_child; }
no_ffmpeg() { no_ffmpeg_child; }

# start_ravelo HOME OUTPUT_DIR: a user whose configuration records into
# OUTPUT_DIR from the test sink's monitor, 30 fps, "Niedrig".
start_ravelo() {
  local home="$1" out="$2"
  mkdir -p "$home/.config/ravelo" "$out"
  cat >"$home/.config/ravelo/config.json" <<JSON
{ "output_dir": "$out", "ffmpeg_path": "ffmpeg", "fps": 30, "quality": "Niedrig",
  "audio_input": "$RAVELO_TEST_SINK.monitor" }
JSON
  (cd "$work" && exec env -u XDG_CONFIG_HOME -u XDG_VIDEOS_DIR HOME="$home" "$ravelo" \
     >"$home.out" 2>"$home.err") &
  pid=$!
  window=$(timeout 30 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
  sleep 3
  [ -n "$window" ] && xdotool windowfocus --sync "$window"
}

# Seconds of media in a file that plays (0 when ffprobe cannot read it).
playable_seconds() {
  local d
  d=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$1" 2>/dev/null)
  [ -n "$d" ] && [ "$d" != "N/A" ] && echo "$d" || echo 0
}

# at_least FILE SECONDS: the file plays, with H.264 video and AAC sound, for
# at least SECONDS (every frame decodes: ffmpeg reads it to the end).
at_least() {
  local codecs seconds
  codecs=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$1" 2>/dev/null | sort | tr '\n' ' ')
  seconds=$(playable_seconds "$1")
  echo "# $(basename "$1"): $codecs$seconds s"
  [ "$codecs" = "aac h264 " ] && ffmpeg -v error -i "$1" -f null - 2>/dev/null &&
    awk -v s="$seconds" -v min="$2" 'BEGIN { exit !(s >= min) }'
}

only_file() {
  shopt -s nullglob
  local files=("$1"/*)
  shopt -u nullglob
  [ "${#files[@]}" -eq 1 ] && echo "${files[0]}"
}

nothing_but_recordings() {
  shopt -s nullglob
  local f
  for f in "$1"/*; do
    case "$(basename "$f")" in ravelo-*.mp4) ;; *) echo "# left behind: $f"; return 1 ;; esac
  done
  shopt -u nullglob
}

# The recording in folder $1 has written its first fragment with a picture.
has_picture() {
  local f
  f=$(find "$1" -maxdepth 1 -name '*.mp4' | head -1)
  [ -n "$f" ] && ffprobe -v error -select_streams v -show_entries stream=codec_type -of csv=p=0 \
    "$f" 2>/dev/null | grep -q video
}

# record_seconds SECONDS [FOLDER]: with a folder, counted from the first
# picture in the file, as a loaded machine may take a second or two to open
# the inputs.
record_seconds() {
  ctrl_r
  wait_for 10 has_ffmpeg || return 1
  if [ -n "${2:-}" ]; then wait_for 20 has_picture "$2" || return 1; fi
  sleep "$1"
}

# --- FFmpeg killed (SIGKILL) after 5 s: the fragments up to then play
home="$work/kill-ffmpeg"
start_ravelo "$home" "$home/out"
record_seconds 5 "$home/out"
victim=$(ffmpeg_child)
kill -KILL "$victim"
check "a killed FFmpeg is noticed" wait_for 15 no_ffmpeg
sleep 2
import -window root "$shots/safety-ffmpeg-killed.png"
file=$(only_file "$home/out")
check "after FFmpeg was killed at 5 s the file plays for at least 3.5 s" at_least "${file:-none}" 3.5
check "no temporary file is left" nothing_but_recordings "$home/out"
kill "$pid"; wait "$pid"; pid=""

# --- ravelo killed (SIGKILL) after 5 s: its guardian ends FFmpeg cleanly
home="$work/kill-ravelo"
start_ravelo "$home" "$home/out"
record_seconds 5 "$home/out"
recorder=$(ffmpeg_child)
kill -KILL "$pid"; wait "$pid" 2>/dev/null; pid=""
check "FFmpeg ends after ravelo was killed" wait_for 10 is_gone "$recorder"
file=$(only_file "$home/out")
check "after ravelo was killed at 5 s the file plays for at least 3.5 s" at_least "${file:-none}" 3.5

# --- a logout: SIGTERM to ravelo, the guardian and FFmpeg at once
home="$work/logout"
start_ravelo "$home" "$home/out"
record_seconds 5 "$home/out"
recorder=$(ffmpeg_child)
guardian=$(guardian_of "$recorder")
kill -TERM "$pid" "$guardian" "$recorder"
wait "$pid" 2>/dev/null; pid=""
check "FFmpeg ends after the logout's signals" wait_for 10 is_gone "$recorder"
file=$(only_file "$home/out")
check "after a logout at 5 s the file plays for at least 3.5 s" at_least "${file:-none}" 3.5

# --- a double tap and a sub-second recording: whatever is kept plays
home="$work/short"
start_ravelo "$home" "$home/out"
ctrl_r
ctrl_r
sleep 2
ctrl_r
sleep 0.4
ctrl_r
check "after short recordings no FFmpeg runs" wait_for 10 no_ffmpeg
sleep 1
import -window root "$shots/safety-sub-second.png"
# FFmpeg drops the sound it still queues when "q" ends it (about half a
# second), so a sub-second file may hold the picture alone; it must play.
picture_plays() {
  local codecs
  codecs=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$1" 2>/dev/null | sort | tr '\n' ' ')
  echo "# $(basename "$1"): $codecs$(playable_seconds "$1") s"
  [[ "$codecs" == *h264* ]] && ffmpeg -v error -i "$1" -f null - 2>/dev/null &&
    awk -v s="$(playable_seconds "$1")" 'BEGIN { exit !(s > 0) }'
}
short_files_play() {
  shopt -s nullglob
  local f
  for f in "$1"/*; do picture_plays "$f" || return 1; done
  shopt -u nullglob
}
check "every file kept from short recordings plays" short_files_play "$home/out"
check "short recordings leave nothing else" nothing_but_recordings "$home/out"
kill "$pid"; wait "$pid"; pid=""

# --- a full disk: a 256 KB tmpfs filled by FFmpeg with noise; the free-space
# stop is set below what is left, so FFmpeg meets the full disk itself
home="$work/full"
if mkdir -p "$work/small" && mount -t tmpfs -o size=256k tmpfs "$work/small" 2>/dev/null; then
  mounted="$work/small"
  pacat --playback --device="$RAVELO_TEST_SINK" --raw --format=s16le --rate=48000 --channels=2 \
    /dev/urandom >/dev/null 2>&1 &
  noise=$!
  export RAVELO_MIN_FREE_START_MB=0 RAVELO_MIN_FREE_RECORDING_MB=0
  start_ravelo "$home" "$work/small/out"
  record_seconds 1
  # As the start saved it.
  config_before=$(cat "$home/.config/ravelo/config.json")
  check "on a full disk FFmpeg ends" wait_for 40 no_ffmpeg
  sleep 2
  import -window root "$shots/safety-disk-full.png"
  kill "$noise"; wait "$noise" 2>/dev/null
  unset RAVELO_MIN_FREE_START_MB RAVELO_MIN_FREE_RECORDING_MB
  full_disk_file_plays_or_is_gone() {
    local f
    f=$(only_file "$work/small/out")
    [ -z "$f" ] || at_least "$f" 0.01
  }
  check "on a full disk what is kept plays" full_disk_file_plays_or_is_gone
  config_kept() { [ "$(cat "$home/.config/ravelo/config.json")" = "$config_before" ]; }
  check "on a full disk the configuration is intact" config_kept
  kill "$pid"; wait "$pid"; pid=""
else
  echo "# no tmpfs could be mounted (needs root): full-disk case not run"
fi

echo "# screenshots in $shots"
finish_checks
