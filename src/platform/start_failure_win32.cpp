#include <windows.h>

#include <string>

#include "platform/start_failure.h"
#include "platform/win32_support.h"

namespace ravelo::platform {
namespace {

// The standard error stream, or the console of the parent when the program
// was started from one without redirection (a GUI program gets no handles
// then). Null when there is neither.
HANDLE error_stream() {
  const HANDLE inherited = GetStdHandle(STD_ERROR_HANDLE);
  if (win32::is_valid(inherited)) return inherited;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return nullptr;
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     0, nullptr);
  return win32::is_valid(console) ? console : nullptr;
}

void write_line(HANDLE stream, std::string_view line) {
  const std::string text = std::string(line) + "\r\n";
  DWORD mode = 0;
  if (GetConsoleMode(stream, &mode)) {
    // A console shows UTF-16 correctly whatever its code page.
    const std::wstring wide_text = win32::wide(text);
    DWORD written = 0;
    WriteConsoleW(stream, wide_text.data(), static_cast<DWORD>(wide_text.size()), &written,
                  nullptr);
  } else {
    (void)win32::write_handle_all(stream, text);
  }
}

}  // namespace

void report_start_failure(std::string_view title, std::string_view line) {
  if (const HANDLE stream = error_stream()) write_line(stream, line);
  MessageBoxW(nullptr, win32::wide(line).c_str(), win32::wide(title).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace ravelo::platform
