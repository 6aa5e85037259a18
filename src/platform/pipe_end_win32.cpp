/*
 * Implements PipeEnd over Win32 handles, which the class keeps as integers and which are cast back
 * for each call.
 */
#include <windows.h>

#include "platform/pipe_end.h"
#include "platform/win32_support.h"

namespace ravelo::platform {
namespace {

HANDLE handle_of(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

Result<std::size_t> PipeEnd::read(std::span<char> buffer) {
  // A default-constructed, moved-from or closed end fails here, before its handle is used.
  if (!is_open()) return fail(os_error(ERROR_INVALID_HANDLE));
  return win32::read_handle(handle_of(handle_), buffer);
}

Status PipeEnd::write_all(std::string_view bytes) {
  if (!is_open()) return fail(os_error(ERROR_INVALID_HANDLE));
  return win32::write_handle_all(handle_of(handle_), bytes);
}

void PipeEnd::close() {
  if (is_open()) CloseHandle(handle_of(handle_));
  handle_ = invalid;
}

}  // namespace ravelo::platform
