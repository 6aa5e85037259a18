#include <windows.h>

#include "platform/fonts.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace ravelo::platform {

// Segoe UI ships with every Windows since Vista.
std::string ui_font_path() {
  wchar_t buffer[MAX_PATH + 1];
  const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return {};
  const std::string windows_dir =
      text::utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(buffer), length));
  return join_path(join_path(windows_dir, "Fonts"), "segoeui.ttf");
}

}  // namespace ravelo::platform
