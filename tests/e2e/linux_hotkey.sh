#!/usr/bin/env bash
# The global hotkeys, the health warning and the open actions of the shipped
# ravelo under Xvfb with PulseAudio and the real FFmpeg: keys reach it while
# another X client has the focus (start, pause, resume, stop), a key held
# by another program is left alone, a 4K screen at 60 fps makes the warning
# appear, and "Ordner öffnen" runs xdg-open (a stand-in on PATH that writes
# down its arguments).
# Screenshots go to BUILD_DIR/screenshots.
#
# Usage: tests/e2e/linux_hotkey.sh BUILD_DIR   (or the repository root)
# shellcheck source=preamble.bash
source "$(dirname "${BASH_SOURCE[0]}")/preamble.bash" linux "$@"
ravelo="$bin/ravelo"
holder_program="$bin/hotkey_holder"
use_services "$work/services"
others=()
end_others() {
  local p
  for p in "${others[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${others[@]}"; do wait "$p" 2>/dev/null; done
  others=()
}
trap 'end_program_and_services; end_others; rm -rf "$work"' EXIT

# A stand-in xdg-open that writes down its arguments, one per line.
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$@" >"$work/xdg-open.args"
SH
chmod +x "$work/bin/xdg-open"

# start_ravelo HOME FPS QUALITY COUNTDOWN: a user with these settings.
pin=()
start_ravelo() {
  local home="$1"
  mkdir -p "$home/.config/ravelo" "$home/Videos/Ravelo"
  cat >"$home/.config/ravelo/config.json" <<JSON
{ "output_dir": "$home/Videos/Ravelo", "ffmpeg_path": "ffmpeg", "fps": $2,
  "quality": "$3", "audio_input": "default", "countdown_seconds": $4 }
JSON
  forget_items
  # ${pin[@]}: the program and its FFmpeg on the CPUs given there.
  (cd "$work" && exec "${pin[@]}" env HOME="$home" PATH="$work/bin:$PATH" "$ravelo" \
     >"$home.out" 2>"$home.err") &
  pid=$!
  window=$(timeout 30 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
  sleep 3
}

close_ravelo() {
  close_window "$window"
  wait_for 20 is_gone "$pid"
  wait "$pid"
  exit_code=$?
  pid=""
}

title_is() { [[ "$(xdotool getwindowname "$window" 2>/dev/null)" == $1 ]]; }

# Another X client with the focus: the keys go to it, not to Ravelo.
focus_another_client() {
  xmessage -geometry +900+40 "another program" 2>/dev/null &
  others+=($!)
  local other
  other=$(timeout 10 xdotool search --sync --name '^xmessage$' | head -1)
  xdotool windowfocus --sync "$other"
  focused=$(xdotool getwindowfocus)
  [ "$focused" = "$other" ]
}

# --- the hotkey starts and stops while another program has the focus
home="$work/home"
start_ravelo "$home" 30 Niedrig 0
check "the window Ravelo appears" test -n "$window"
check "another X client has the focus" focus_another_client
xdotool key ctrl+alt+r
check "Ctrl+Alt+R starts FFmpeg from another program" wait_for 10 has_ffmpeg_child
check "the title shows the recording" wait_for 5 title_is 'Ravelo – Aufnahme 00:00:0*'
sleep 3
import -window root "$shots/hotkey-recording.png"
check "the focus stayed with the other program" test "$(xdotool getwindowfocus)" = "$focused"
# The pause hotkey, from the other program too.
xdotool key ctrl+alt+p
check "Ctrl+Alt+P pauses: the title says so" wait_for 10 title_is 'Ravelo – Aufnahme 00:00:0* – Pausiert'
check "while paused no FFmpeg runs" wait_for 10 no_ffmpeg_child
import -window root "$shots/hotkey-paused.png"
sleep 1
xdotool key ctrl+alt+p
check "a second Ctrl+Alt+P resumes" wait_for 10 has_ffmpeg_child
check "the title no longer says paused" wait_for 5 title_is 'Ravelo – Aufnahme 00:00:0[0-9]'
sleep 2
xdotool key ctrl+alt+r
check "a second Ctrl+Alt+R stops FFmpeg" wait_for 10 no_ffmpeg_child
check "the title is plain again" wait_for 10 title_is 'Ravelo'
# The pieces are joined into the one file.
shopt -s nullglob
videos=("$home"/Videos/Ravelo/ravelo-*.mp4)
shopt -u nullglob
check "one recording in the output folder" test "${#videos[@]}" -eq 1
codecs=$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "${videos[0]:-none}" | sort | tr '\n' ' ')
check "the recording has H.264 video and AAC audio" test "$codecs" = "aac h264 "
sleep 0.5
import -window root "$shots/recent-recordings.png"

# "Ordner öffnen" beside the last file (below the status line), the first
# of two: the list of recent recordings has one too.
check "the button Ordner öffnen is clicked" click_item "Ordner öffnen" button 1
args_written() { [ -s "$work/xdg-open.args" ]; }
check "Ordner öffnen runs xdg-open" wait_for 5 args_written
check "xdg-open gets the recording's folder" \
  test "$(cat "$work/xdg-open.args" 2>/dev/null)" = "$home/Videos/Ravelo"

# With Ravelo's own window focused the combination toggles once, not also
# as Ctrl+R.
xdotool windowfocus --sync "$window"
xdotool key ctrl+alt+r
check "in Ravelo's window Ctrl+Alt+R starts" wait_for 10 has_ffmpeg_child
sleep 1.5
check "and does not stop again at once" has_ffmpeg_child
xdotool key ctrl+alt+r
check "in Ravelo's window Ctrl+Alt+R stops" wait_for 10 no_ffmpeg_child
close_ravelo
check "closing exits with 0" test "$exit_code" = 0
check "nothing was written to stderr" test ! -s "$home.err"
end_others

# --- a hotkey another program holds is left to it
"$holder_program" Ctrl+Alt+R >"$work/holder.out" &
others+=($!)
holder_ready() { [ -s "$work/holder.out" ]; }
wait_for 5 holder_ready
check "the other program holds Ctrl+Alt+R" test "$(head -1 "$work/holder.out")" = held
home="$work/home-taken"
start_ravelo "$home" 30 Niedrig 0
sleep 0.5
import -window root "$shots/hotkey-taken.png"
xdotool key ctrl+alt+r
sleep 2
check "the press reaches the program that holds the key" grep -qx pressed "$work/holder.out"
check "Ravelo does not start then" no_ffmpeg_child
close_ravelo
check "with the key taken closing exits with 0" test "$exit_code" = 0
end_others

# --- 4K at 60 fps, "Hoch": x11grab and x264 fall behind, the window says so
n=$(( ${DISPLAY#:} + 1 ))
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 3840x2160x24 -nolisten tcp >"$work/xvfb-4k.log" 2>&1 &
others+=($!)
small_display=$DISPLAY
export DISPLAY=":$n"
wait_for 10 test -e "/tmp/.X11-unix/X$n"
home="$work/home-4k"
# On one CPU, so it falls behind however fast the machine is.
one_cpu=$(awk '/^Cpus_allowed_list/ { split($2, c, /[,-]/); print c[1] }' /proc/self/status)
pin=(taskset -c "$one_cpu")
start_ravelo "$home" 60 Hoch 3
pin=()
xdotool key ctrl+alt+r
sleep 1
check "the countdown runs before the start" title_is 'Ravelo – Start in *'
import -window "$window" "$shots/countdown.png"
check "the recording starts after the countdown" wait_for 10 has_ffmpeg_child
check "the window says the recording falls behind" wait_for 20 title_is '*kommt nicht mit'
import -window "$window" "$shots/falling-behind-4k.png"
xdotool key ctrl+alt+r
check "the 4K recording stops" wait_for 30 no_ffmpeg_child
close_ravelo
check "after 4K closing exits with 0" test "$exit_code" = 0
export DISPLAY=$small_display
end_others

echo "# screenshots in $shots"
finish_checks
