/*
 * Turns Windows error codes into Error values that carry the system's text and the code.
 */
#include <windows.h>

#include <string>

#include "platform/error.h"
#include "platform/win32_support.h"

namespace ravelo::platform {

Error os_error(int code) {
  wchar_t* buffer = nullptr;
  // No arguments are passed, so inserts such as %1 must stay plain text.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer != nullptr) text = win32::narrow(std::wstring_view(buffer, length));
  // The system allocated this buffer, so LocalFree must release it; after a failure it is still
  // null, which LocalFree accepts.
  LocalFree(buffer);
  // System texts end in CR LF, some with a blank before it.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  if (text.empty()) text = "Unknown error";
  return Error(text + " (os error " + std::to_string(code) + ")", code);
}

// The code is read before any other call can overwrite it.
Error last_os_error() { return os_error(static_cast<int>(GetLastError())); }

int error_code_access_denied() { return ERROR_ACCESS_DENIED; }
int error_code_not_found() { return ERROR_FILE_NOT_FOUND; }

}  // namespace ravelo::platform
