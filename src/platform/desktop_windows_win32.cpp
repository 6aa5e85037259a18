/*
 * Lists the titled windows and measures the desktop. EnumWindows calls collect_window for each
 * top-level window, with the address of the result vector passed through the LPARAM.
 */
#include <vector>

#include "platform/desktop_windows.h"
#include "platform/win32_support.h"

namespace ravelo::platform {
namespace {

BOOL CALLBACK collect_window(HWND window, LPARAM param) {
  auto& windows = *reinterpret_cast<std::vector<TopLevelWindow>*>(param);
  // TRUE moves on to the next window; FALSE would stop the enumeration and make EnumWindows report
  // failure.
  if (!IsWindowVisible(window) || IsIconic(window)) return TRUE;
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return TRUE;
  // One extra character for the terminator. The title may change after it was measured, so the
  // count actually copied sets the final size.
  std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
  title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), length + 1)));
  if (title.empty()) return TRUE;
  RECT client{};
  POINT corner{0, 0};
  if (!GetClientRect(window, &client) || !ClientToScreen(window, &corner)) return TRUE;
  windows.push_back({win32::narrow(title),
                     {corner.x, corner.y, client.right - client.left, client.bottom - client.top}});
  return TRUE;
}

}  // namespace

Result<std::vector<TopLevelWindow>> list_top_level_windows() {
  std::vector<TopLevelWindow> windows;
  if (!EnumWindows(&collect_window, reinterpret_cast<LPARAM>(&windows))) {
    return fail(Error("Fensterliste nicht lesbar").caused_by(last_os_error()));
  }
  return windows;
}

Result<ScreenRect> desktop_bounds() {
  return ScreenRect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace ravelo::platform
