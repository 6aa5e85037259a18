#!/usr/bin/env bash
# The Windows packages of scripts/package end to end under wine, in a prefix
# of its own: the installer (silent install into the user's folders, the
# installed program starts, Start menu shortcut, entry under "Apps", silent
# uninstall) and the portable zip (unpacked elsewhere, ravelo.exe finds the
# ffmpeg.exe beside it). Screenshots go to BUILD_DIR/screenshots.
#
# Usage: tests/e2e/package_windows.sh BUILD_DIR   (the Windows build folder;
# the repository root stands for its build-win folder)
# shellcheck source=preamble.bash
source "$(dirname "${BASH_SOURCE[0]}")/preamble.bash" windows "$@"
trap 'rm -rf "$work"' EXIT

shopt -s nullglob
setups=("$build"/packages/ravelo-*-windows-x64-setup.exe)
zips=("$build"/packages/ravelo-*-windows-x64.zip)
if [ ${#setups[@]} -ne 1 ] || [ ${#zips[@]} -ne 1 ]; then
  check "one installer and one zip in $build/packages (scripts/package windows)" false
  finish_checks
  exit
fi
setup=${setups[0]}
zip=${zips[0]}
version=$(basename "$setup" | sed 's/^ravelo-\(.*\)-windows-x64-setup.exe$/\1/')

start_own_wine "$work"
app_data=$(echo "$WINEPREFIX"/drive_c/users/*/AppData)
install_dir="$app_data/Local/Programs/Ravelo"
shortcut="$app_data/Roaming/Microsoft/Windows/Start Menu/Programs/Ravelo.lnk"
config="$app_data/Roaming/ravelo/config.json"
apps_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Ravelo'
shipped_files=(ravelo.exe ffmpeg.exe FFMPEG-LICENSE.txt FFMPEG-SOURCE.txt)

all_present() {
  local dir="$1" f
  shift
  for f in "$@"; do [ -s "$dir/$f" ] || return 1; done
}
apps_value_is() {
  timeout 60 wine reg query "$apps_key" /v "$1" 2>/dev/null | tr -d '\r' |
    grep -Eq "^ +$1 +REG_[A-Z_]+ +$2\$"
}
no_apps_entry() { ! timeout 60 wine reg query "$apps_key" >/dev/null 2>&1; }
# The shortcut's target, as Windows stores it (UTF-16 or ANSI).
shortcut_names() {
  local names
  names=$(strings -a "$1"; strings -a -el "$1")
  grep -qi 'Programs\\Ravelo\\ravelo\.exe' <<<"$names"
}

# start_ravelo DIR: ravelo.exe of DIR, started from another folder.
start_ravelo() {
  (cd "$work" && exec timeout 300 wine "$1/ravelo.exe" >"$work/ravelo.out" 2>"$work/ravelo.err") &
  pid=$!
  window=$(timeout 60 xdotool search --sync --name '^Ravelo$' 2>/dev/null | head -1)
  # The device listing runs in the background after the first frame.
  [ -n "$window" ] && sleep 6
  [ -n "$window" ]
}
close_ravelo() {
  close_window "$window" && wait_for 30 is_gone "$pid" || return 1
  wait "$pid"
  local code=$?
  pid=""
  return "$code"
}

# --- the portable zip
portable="$work/portable"
mkdir -p "$portable"
(cd "$portable" && unzip -q "$zip")
folder=$(echo "$portable"/ravelo-*-windows-x64)
check "the zip holds the program, FFmpeg, its licence and its note in one folder" \
  all_present "$folder" "${shipped_files[@]}"
check "the unpacked ravelo.exe shows its window" start_ravelo "$folder"
xdotool windowfocus --sync "$window"
ctrl_r
# Saved only after the probe of the FFmpeg beside it passed and it started.
check "Ctrl+R starts FFmpeg from beside ravelo.exe: the configuration appears" \
  wait_for 30 test -s "$config"
check "the audio device came from FFmpeg's device listing" \
  grep -q '"audio_input": "Monitor of NullSink"' "$config"
check "the configuration names no other FFmpeg" grep -q '"ffmpeg_path": "ffmpeg"' "$config"
import -window root "$shots/wine-portable.png"
check "closing it exits with 0" close_ravelo


# --- the installer, silent
setup_version_is() { "$here/../../scripts/pe-version-info" "$setup" | grep -qx "ProductVersion=$version"; }
check "the installer's version resource reads $version" setup_version_is
timeout 180 wine "$setup" /S >"$work/setup.out" 2>&1
setup_code=$?
check "the silent install exits with 0" test "$setup_code" -eq 0
check "the program, FFmpeg, its licence and its note are installed in the local app data" \
  all_present "$install_dir" "${shipped_files[@]}" uninstall.exe
check "the Start menu shortcut exists" test -s "$shortcut"
check "the shortcut starts the installed ravelo.exe" shortcut_names "$shortcut"
check "Apps lists Ravelo $version" apps_value_is DisplayVersion "$version"
check "Apps has the uninstaller" apps_value_is UninstallString "\"C:\\\\users\\\\.*\\\\Ravelo\\\\uninstall\.exe\""

check "the installed ravelo.exe shows its window" start_ravelo "$install_dir"
echo "# window icon sizes: $(window_icon_sizes "$window")"
check "the window carries the icon" test -n "$(window_icon_sizes "$window")"
import -window root "$shots/wine-installed.png"
check "closing it exits with 0" close_ravelo

timeout 120 wine "$install_dir/uninstall.exe" /S >"$work/uninstall.out" 2>&1
# The uninstaller runs on from a copy of itself in the temporary folder.
check "the silent uninstall removes the installation folder" wait_for 60 test ! -e "$install_dir"
check "the silent uninstall removes the shortcut" test ! -e "$shortcut"
check "the silent uninstall removes the Apps entry" no_apps_entry

echo "# screenshots in $shots"
finish_checks
