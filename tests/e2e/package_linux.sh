#!/usr/bin/env bash
# The Debian package of scripts/package end to end: lintian without errors,
# the desktop entry and the AppStream metainfo valid, then installed on this
# machine (apt, which also knows the dependencies), the installed ravelo
# records a few seconds under Xvfb with PulseAudio, and removing the package
# takes every file of it away again. Refuses to touch a ravelo package that
# was installed before. Screenshots go to BUILD_DIR/screenshots.
#
# Usage: tests/e2e/package_linux.sh BUILD_DIR   (or the repository root)
# shellcheck source=preamble.bash
source "$(dirname "${BASH_SOURCE[0]}")/preamble.bash" linux "$@"
use_services "$work/services"

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
installed_here=0
not_installed() { ! dpkg-query -W -f='${Status}' ravelo 2>/dev/null | grep -q "install ok installed"; }
remove_package() {
  $SUDO timeout 300 apt-get remove -y -q -o DPkg::Lock::Timeout=120 ravelo >"$work/remove.log" 2>&1
}
cleanup() {
  end_program_and_services
  if [ "$installed_here" = 1 ]; then remove_package; fi
  rm -rf "$work"
}
trap cleanup EXIT

shopt -s nullglob
debs=("$build"/packages/ravelo_*_amd64.deb)
shopt -u nullglob
if [ ${#debs[@]} -ne 1 ]; then
  check "one .deb in $build/packages (scripts/package linux)" false
  finish_checks
  exit
fi
deb=${debs[0]}

# --- the package's files
lintian_errors() {
  lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
  sed 's/^/# /' "$work/lintian.log"
  ! grep -q '^E: ' "$work/lintian.log"
}
check "lintian reports no errors" lintian_errors
mkdir -p "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
desktop=$(echo "$work"/unpacked/usr/share/applications/*.desktop)
metainfo=$(echo "$work"/unpacked/usr/share/metainfo/*.metainfo.xml)
check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
check "appstreamcli validate accepts the metainfo" appstreamcli validate --no-net "$metainfo"
depends=$(dpkg-deb -f "$deb" Depends)
echo "# Depends: $depends"
check "Depends holds the libraries of the binary, ffmpeg and the font" \
  grep -Eq '(^|, )libc6 \(>= [0-9.]+\).*libglfw3.*, ffmpeg, fonts-dejavu-core$' <<<"$depends"

# --- install, record, remove
if ! not_installed; then
  check "no ravelo package was installed before this test" false
  finish_checks
  exit
fi
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
# apt wants a path, not a bare name, for a package file.
$SUDO timeout 300 apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=120 \
  "$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")" >"$work/install.log" 2>&1
install_code=$?
[ "$install_code" -eq 0 ] && installed_here=1
check "apt installs the package" test "$install_code" -eq 0
check "the program is /usr/bin/ravelo" test -x /usr/bin/ravelo
check "the man page is installed" test -s /usr/share/man/man1/ravelo.1.gz
check "the icon is in the hicolor theme" test -s /usr/share/icons/hicolor/48x48/apps/de.ravelo.Ravelo.png

home="$work/home"
mkdir -p "$home"
(cd "$work" && exec env -u XDG_CONFIG_HOME -u XDG_VIDEOS_DIR HOME="$home" /usr/bin/ravelo \
   >"$work/ravelo.out" 2>"$work/ravelo.err") &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
check "the installed ravelo shows its window" test -n "$window"
# The device listing runs in the background after the first frame; once it
# is in, the Ctrl+R below records at once, so the recording lasts the 3 s.
sleep 3
check "the window carries the icon in 16, 32, 48 and 64 px" \
  test "$(window_icon_sizes "$window")" = "16x16 32x32 48x48 64x64 "
xdotool windowfocus --sync "$window"
ctrl_r
sleep 3
import -window root "$shots/deb-recording.png"
ctrl_r
# Playable only once FFmpeg has written the index at the stop.
recorded_seconds() {
  local videos=("$home"/Videos/Ravelo/ravelo-*.mp4)
  [ ${#videos[@]} -eq 1 ] &&
    ffprobe -v error -show_entries format=duration -of csv=p=0 "${videos[0]}" 2>/dev/null
}
shopt -s nullglob
recording_playable() { recorded_seconds >/dev/null; }
check "the stop saves a playable recording" wait_for 10 recording_playable
duration=$(recorded_seconds)
shopt -u nullglob
echo "# recorded ${duration:-nothing} s"
check "the recording lasts about 3 s" awk -v d="${duration:-0}" 'BEGIN { exit !(d >= 2 && d <= 6) }'
close_window "$window"
check "closing the window ends the program" wait_for 20 is_gone "$pid"
wait "$pid"
exit_code=$?
pid=""
check "closing the window exits with 0" test "$exit_code" = 0

remove_package
remove_code=$?
[ "$remove_code" -eq 0 ] && installed_here=0
check "removing the package succeeds" test "$remove_code" -eq 0
nothing_left() {
  local f left=0
  for f in $files; do
    if [ -e "$f" ]; then
      echo "# still there: $f"
      left=1
    fi
  done
  [ "$left" = 0 ]
}
check "removing it takes every file of it away" nothing_left
check "dpkg no longer lists ravelo" not_installed

echo "# screenshots in $shots"
finish_checks
