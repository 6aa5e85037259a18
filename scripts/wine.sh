# Sourced by the test scripts: a fresh wine prefix private to one run.
# Needs DISPLAY (start_services from services.sh first).
#
# After start_wine DIR:
#   WINEPREFIX  the new prefix in DIR
#   WINEDEBUG   -all (wine's own diagnostics would mix into the output)
#   WINEDLLOVERRIDES  without mscoree and mshtml, so wine never offers to
#               download Mono or Gecko
# A wine server for that prefix keeps running until stop_wine.

_wine_timeout=120

start_wine() {
  local dir="$1"
  if [ -z "${DISPLAY:-}" ]; then
    echo "start_wine: DISPLAY is not set (start_services first)" >&2
    return 1
  fi
  mkdir -p "$dir"
  WINEPREFIX="$(cd "$dir" && pwd)/prefix"
  rm -rf "$WINEPREFIX"
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  timeout "$_wine_timeout" wineboot -i >/dev/null 2>&1 || {
    echo "start_wine: wineboot failed" >&2
    return 1
  }
  timeout "$_wine_timeout" wineserver -w
  # A crashing exe would otherwise wait forever for a click on a dialog.
  timeout "$_wine_timeout" wine reg add 'HKCU\Software\Wine\WineDbg' \
    /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || {
    echo "start_wine: could not turn off the crash dialog" >&2
    return 1
  }
  # Wine ships neither Segoe UI nor an East Asian font. Debian's DejaVu Sans
  # and WenQuanYi Micro Hei stand in under the Windows file names, so the
  # program's Windows font choice (main font, fallbacks, a .ttc face) runs.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  [ -e "$fonts/segoeui.ttf" ] || cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$fonts/segoeui.ttf"
  [ -e "$fonts/msyh.ttc" ] || cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$fonts/msyh.ttc"
  # One server (and wine's own services) for the whole run: many programs
  # starting at once against a server that is itself starting can hang.
  timeout "$_wine_timeout" wineserver -w
  timeout "$_wine_timeout" wineserver -p
  timeout "$_wine_timeout" wine cmd /c exit >/dev/null 2>&1 || true
}

stop_wine() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  timeout "$_wine_timeout" wineserver -k 2>/dev/null || true
  timeout "$_wine_timeout" wineserver -w 2>/dev/null || true
}
