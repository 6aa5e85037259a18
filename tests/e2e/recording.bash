# Sourced by the recording checks: a sound sink of their own, the test
# picture, and FFmpeg run with the exact command Ravelo builds. Needs
# common.bash first, and $build and $work.

# A null sink of the check's own (the services' one already has a steady
# feeder), so each case chooses how sound reaches it.
timing_sink=ravelo_timing_sink
timing_module=""
load_timing_sink() {
  timing_module=$(pactl load-module module-null-sink sink_name=$timing_sink \
    sink_properties=device.description=TimingSink)
}
unload_timing_sink() { [ -n "$timing_module" ] && pactl unload-module "$timing_module"; }

# Sound into the sink the way a player sends it: "bursty" with pacat's
# default buffer of about 2 s, "steady" in 20 ms pieces. Silence, so that
# the test picture's beeps stand out.
feeder=""
start_feeder() {
  local latency=()
  [ "$1" = steady ] && latency=(--latency-msec=20)
  pacat --playback "${latency[@]}" --device=$timing_sink --raw --format=s16le --rate=48000 \
    --channels=2 /dev/zero >/dev/null 2>&1 &
  feeder=$!
}
stop_feeder() {
  [ -n "$feeder" ] && kill "$feeder" 2>/dev/null && wait "$feeder" 2>/dev/null
  feeder=""
}

# start_picture ARGS...: the test picture over the whole screen, until
# stop_picture; its report (frames drawn, late) goes to $work/picture.err.
picture=""
start_picture() {
  rm -f "$work/picture.ready"
  "$build/bin/test_picture" --ready "$work/picture.ready" "$@" >/dev/null 2>"$work/picture.err" &
  picture=$!
  wait_for 10 test -e "$work/picture.ready"
}
stop_picture() {
  [ -n "$picture" ] && kill "$picture" 2>/dev/null && wait "$picture" 2>/dev/null
  picture=""
}
# The share of its frames the picture drew late (skipped), as a percentage.
picture_late_percent() {
  awk '/frames drawn/ { d = $2; l = $5 } END { if (d + l > 0) printf "%.1f", 100 * l / (d + l); else print 100 }' \
    "$work/picture.err"
}

# record_command SECONDS FPS QUALITY AUDIO_INPUT OUTPUT_DIR: runs FFmpeg with
# Ravelo's recording command for that long, then ends it with "q" on its
# standard input as Ravelo does (killed if it does not end within 20 s).
# Sets $recorded to the output file.
recorded=""
record_command() {
  local seconds="$1"
  shift
  local command
  mapfile -t command < <("$build/bin/recording_command" "$@")
  recorded="${command[-1]}"
  mkdir -p "$4"
  local fifo="$work/ffmpeg-stdin"
  rm -f "$fifo"
  mkfifo "$fifo"
  "${command[@]}" <"$fifo" >"$work/ffmpeg.log" 2>&1 &
  local ffmpeg=$!
  exec {keep}>"$fifo"
  sleep "$seconds"
  echo q >&"$keep"
  exec {keep}>&-
  local i
  for i in $(seq 1 200); do
    kill -0 "$ffmpeg" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$ffmpeg" 2>/dev/null
  wait "$ffmpeg" 2>/dev/null
}

# stream_fact FILE STREAM ENTRY: one entry of one stream as ffprobe gives it.
stream_fact() {
  ffprobe -v error -select_streams "$2" -show_entries "stream=$3" -of csv=p=0 "$1" 2>/dev/null | head -1
}

# is_within VALUE LOW HIGH (decimal numbers)
is_within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v != "" && v >= lo && v <= hi) }'; }
