# Sourced by bench/run, which provides bin, run_dir, figure, divide,
# seconds, tree_ticks, give_up and the services. Figures of the quality
# levels: distinct frames per second recorded of the moving test picture at
# 1080p30 and 1080p60 with the preset the window would choose on this
# machine, their CPU and file size against a bare FFmpeg with x264
# superfast CRF 23; the same under four cores; and the colour conversion's
# threads at 4K30.

level_seconds=9  # each recording; its CPU is counted from 1.5 s to 8.5 s
level_cpu_seconds=7

picture_pid=""
start_picture() {  # FPS
  rm -f "$run_dir/picture.ready"
  "$bin/test_picture" --fps "$1" --ready "$run_dir/picture.ready" >/dev/null 2>"$run_dir/picture.err" &
  picture_pid=$!
  for _ in $(seq 1 100); do
    [ -e "$run_dir/picture.ready" ] && return 0
    sleep 0.1
  done
  levels_give_up "the test picture did not start: $(tail -1 "$run_dir/picture.err")"
}
stop_picture() {
  [ -n "$picture_pid" ] || return 0
  kill "$picture_pid" 2>/dev/null
  wait "$picture_pid" 2>/dev/null
  picture_pid=""
}
levels_give_up() {
  stop_picture
  give_up "$1"
}

# The CPUs this process may use, one a line ("2-5,8" → 2 3 4 5 8).
allowed_cpus() {
  awk '$1 == "Cpus_allowed_list:" {
    n = split($2, parts, ",")
    for (i = 1; i <= n; i++) {
      m = split(parts[i], r, "-")
      for (c = r[1] + 0; c <= (m > 1 ? r[2] : r[1]) + 0; c++) print c
    }
  }' /proc/self/status
}

# Runs a command to its end in the background; run_cpu: the CPU seconds of
# its process tree over level_cpu_seconds of its steady middle.
measured_run() {  # OUTPUT_FILE COMMAND...
  local out=$1 pid from to status
  shift
  "$@" >"$out" 2>&1 &
  pid=$!
  sleep 1.5
  from=$(tree_ticks "$pid")
  sleep "$level_cpu_seconds"
  to=$(tree_ticks "$pid")
  wait "$pid"
  status=$?
  run_cpu=$(seconds $((to - from)))
  return "$status"
}

# file_distinct: distinct frame numbers per second of the file's time;
# file_repeats: how many of its frames show no new picture; file_mb_min:
# its size in MB (10^6 bytes) per minute of its duration.
read_recording() {  # FILE
  local facts duration bytes
  facts=$("$bin/frame_count" "$1" 2>&1) || levels_give_up "frame_count cannot read $1: $(tail -1 <<<"$facts")"
  file_distinct=$(sed -n 's/^distinct_per_second=//p' <<<"$facts")
  [ -n "$file_distinct" ] || levels_give_up "frame_count printed no distinct_per_second for $1"
  file_repeats=$(awk -F= '$1 == "numbered" { n = $2 } $1 == "distinct" { d = $2 } END { print n - d }' <<<"$facts")
  duration=$(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$1")
  bytes=$(stat -c %s "$1") || levels_give_up "$1 is gone"
  awk -v d="$duration" 'BEGIN { exit !(d > 0) }' || levels_give_up "ffprobe found no duration in $1"
  file_mb_min=$(awk -v b="$bytes" -v d="$duration" 'BEGIN { printf "%.1f", b / 1e6 / d * 60 }')
}

# The share of the asked rate against the target of 99 %, and what the
# file pads with.
frame_target() {  # DISTINCT_PER_SECOND FPS
  awk -v d="$1" -v f="$2" -v r="$file_repeats" 'BEGIN {
    printf "%.1f %% of %d, target 99 %% %s; %d frames repeat a picture", 100 * d / f, f,
      (d >= 0.99 * f ? "met" : "MISSED"), r }'
}

# One pass over both rates and the three levels. CORES: the CPU list for
# the recorder and the reference FFmpeg (empty: all this run may use);
# the test picture and the X server stay outside it, as the user's desktop.
level_figures() {  # CORES SUFFIX
  local cores=$1 suffix=$2 limit=() plan fps level encoder preset keeps took ratio out
  local ref_cpu ref_distinct ref_mb
  [ -n "$cores" ] && limit=(taskset -c "$cores")
  plan="$run_dir/preset-plan$suffix.txt"
  # The window's own choice on this machine, measured under the same cores.
  HOME="$run_dir/bench-home" "${limit[@]}" "$bin/ravelo_bench" preset-plan "$run_dir/work" >"$plan" ||
    levels_give_up "ravelo_bench preset-plan failed"
  mkdir -p "$run_dir/levels"
  for fps in 30 60; do
    start_picture "$fps"
    # A bare FFmpeg as a plain screen recorder's default would run it.
    measured_run "$run_dir/reference-$fps.out" "${limit[@]}" ffmpeg -nostdin -hide_banner -loglevel error -y \
      -f x11grab -framerate "$fps" -video_size 1920x1080 -i "$DISPLAY" \
      -c:v libx264 -preset superfast -crf 23 -pix_fmt yuv420p -t "$level_seconds" \
      "$run_dir/levels/reference-$fps.mp4" ||
      levels_give_up "the reference recording failed: $(tail -1 "$run_dir/reference-$fps.out")"
    ref_cpu=$run_cpu
    read_recording "$run_dir/levels/reference-$fps.mp4"
    ref_distinct=$file_distinct
    ref_mb=$file_mb_min
    ratio=$(divide "$ref_distinct" "$fps")
    figure "Frames, superfast 1080p$fps$suffix" "$ratio" "asked rate" \
      "bare FFmpeg, x264 superfast CRF 23, no sound: $ref_distinct distinct frames/s, $(frame_target "$ref_distinct" "$fps")"
    for level in Niedrig Mittel Hoch; do
      encoder="" preset="" keeps="" took=""
      read -r encoder preset keeps took < <(awk -v f="$fps" -v l="$level" \
        '$1 == f && $2 == l { print $3, $4, $5, $6 }' "$plan")
      [ -n "$preset" ] || levels_give_up "preset-plan printed nothing for $level at $fps fps"
      if [ "$encoder" != libx264 ]; then
        echo "$level 1080p$fps$suffix: skipped, the window would record with $encoder, not x264"
        continue
      fi
      cat >"$run_dir/level.json" <<JSON
{ "output_dir": "$run_dir/levels", "ffmpeg_path": "ffmpeg", "fps": $fps, "quality": "$level",
  "sound": "none" }
JSON
      out="$run_dir/levels/$level-$fps${suffix//[ ,]/}.out"
      measured_run "$out" "${limit[@]}" "$bin/record_for" "$run_dir/level.json" "$level_seconds" "$preset" ||
        levels_give_up "the $level recording at $fps fps failed: $(tail -1 "$out")"
      read_recording "$(tail -1 "$out")"
      ratio=$(divide "$file_distinct" "$fps")
      figure "Frames, $level 1080p$fps$suffix" "$ratio" "asked rate" \
        "$preset ($keeps, chosen in $took ms), no sound: $file_distinct distinct frames/s, $(frame_target "$file_distinct" "$fps")"
      figure "CPU, $level 1080p$fps$suffix" "$(divide "$run_cpu" "$ref_cpu")" "superfast reference's CPU" \
        "$preset ${run_cpu} s, reference ${ref_cpu} s CPU over ${level_cpu_seconds} s; $file_mb_min MB/min, reference $ref_mb"
    done
    stop_picture
  done
}

mapfile -t cpus < <(allowed_cpus)
level_figures "" ""
if [ "${#cpus[@]}" -ge 5 ]; then
  four=$(IFS=,; echo "${cpus[*]:0:4}")
  level_figures "$four" ", 4 cores"
else
  echo "Four cores: skipped, this run may use only ${#cpus[@]} CPU(s) (${cpus[*]}): the figures above are those"
fi

# The colour conversion at 3840x2160, 30 fps: "Niedrig"'s own command
# (sound from the test sink) with FFmpeg's default filter threads against
# one, two rounds each in the order ABBA. A second X server and sound
# server of that size, stopped with this subshell.
(
  _services_pids=()
  trap 'stop_picture; stop_services' EXIT
  RAVELO_SCREEN=3840x2160x24 start_services "$run_dir/services-4k" || exit 1
  mkdir -p "$run_dir/4k"
  mapfile -t command < <("$bin/recording_command" 30 Niedrig "$RAVELO_TEST_SINK.monitor" "$run_dir/4k")
  [ "${#command[@]}" -gt 2 ] || levels_give_up "recording_command printed no command"
  last=$((${#command[@]} - 1))
  # The command stamps the wall clock (-copyts), so "-t" would end it at
  # once: it is stopped by SIGINT, which finishes the file as "q" does;
  # timeout's 124 says it ran its full time. Appends to round_distinct and
  # round_cpu.
  round_distinct=() round_cpu=()
  conversion_round() {  # NAME EXTRA_GLOBAL_OPTIONS...
    local name=$1
    shift
    measured_run "$run_dir/4k/$name.out" timeout -s INT "$level_seconds" \
      "${command[0]}" "$@" "${command[@]:1:last-1}" "$run_dir/4k/$name.mp4"
    [ $? = 124 ] || levels_give_up "the 4K recording $name failed: $(tail -1 "$run_dir/4k/$name.out")"
    read_recording "$run_dir/4k/$name.mp4"
    round_distinct+=("$file_distinct")
    round_cpu+=("$run_cpu")
  }
  start_picture 30
  conversion_round default-1
  conversion_round one-1 -filter_threads 1
  conversion_round one-2 -filter_threads 1
  conversion_round default-2
  mean() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (a + b) / 2 }'; }
  default_distinct=$(mean "${round_distinct[0]}" "${round_distinct[3]}")
  one_distinct=$(mean "${round_distinct[1]}" "${round_distinct[2]}")
  figure "Colour conversion, one thread, 4K30" "$(divide "$one_distinct" "$default_distinct")" \
    "default filter threads" \
    "Niedrig's command, distinct frames/s of 30: -filter_threads 1 ${round_distinct[1]}, ${round_distinct[2]} (${round_cpu[1]} s, ${round_cpu[2]} s CPU over ${level_cpu_seconds} s); default ${round_distinct[0]}, ${round_distinct[3]} (${round_cpu[0]} s, ${round_cpu[3]} s)"
) || exit 1
