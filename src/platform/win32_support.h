#pragma once

// Shared by the Win32 sources of this folder only: text conversion at the
// API boundary, an owning handle, and whole reads and writes on a handle.
#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"
#include "platform/text.h"

namespace ravelo::platform::win32 {

// wchar_t is UTF-16 on Windows; the copy keeps the two types apart.
inline std::wstring wide(std::string_view utf8) {
  const std::u16string u16 = text::utf8_to_utf16(utf8);
  return std::wstring(u16.begin(), u16.end());
}

inline std::string narrow(std::wstring_view utf16) {
  return text::utf16_to_utf8(std::u16string(utf16.begin(), utf16.end()));
}

inline bool is_valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// Closes the handle on destruction. Movable, not copyable.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }

  void reset() {
    if (is_valid(h_)) CloseHandle(h_);
    h_ = nullptr;
  }

  HANDLE get() const { return h_; }
  explicit operator bool() const { return is_valid(h_); }
  HANDLE release() { return std::exchange(h_, nullptr); }

 private:
  HANDLE h_ = nullptr;
};

inline Result<std::size_t> read_handle(HANDLE h, std::span<char> buffer) {
  const DWORD size = buffer.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(buffer.size());
  DWORD n = 0;
  if (ReadFile(h, buffer.data(), size, &n, nullptr)) return n;
  // A pipe whose writer has closed its end: the end of the stream, not an error.
  if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
  return fail(last_os_error());
}

inline Status write_handle_all(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(h, bytes.data(), chunk, &written, nullptr)) return fail(last_os_error());
    bytes.remove_prefix(written);
  }
  return {};
}

}  // namespace ravelo::platform::win32
