/*
 * Builds a file's stamp from its attributes, without opening it for reading.
 */
#include <windows.h>

#include "platform/file_stamp.h"
#include "platform/text.h"

namespace ravelo::platform {

Result<FileStamp> file_stamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  std::u16string wide = text::utf8_to_utf16(path);
  if (!GetFileAttributesExW(reinterpret_cast<const wchar_t*>(wide.c_str()), GetFileExInfoStandard,
                            &data)) {
    return fail(last_os_error());
  }
  // Windows splits these 64-bit values into 32-bit halves; a high part of 1 and a low part of 5
  // make 4294967301.
  ULARGE_INTEGER size{};
  size.LowPart = data.nFileSizeLow;
  size.HighPart = data.nFileSizeHigh;
  ULARGE_INTEGER written{};
  written.LowPart = data.ftLastWriteTime.dwLowDateTime;
  written.HighPart = data.ftLastWriteTime.dwHighDateTime;
  // FILETIME's 100 ns steps as they are: only ever compared.
  return FileStamp{size.QuadPart, static_cast<std::int64_t>(written.QuadPart)};
}

}  // namespace ravelo::platform
