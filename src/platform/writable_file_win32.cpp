/*
 * Changes an existing file in place through a Win32 handle, stored as an integer so that the class
 * looks the same on each platform. Each write names its own offset, and long data goes out in
 * pieces. Data counts as being on the drive only after sync succeeds.
 */
#include <windows.h>

#include <cstdint>
#include <limits>

#include "platform/win32_support.h"
#include "platform/writable_file.h"

namespace ravelo::platform {
namespace {

HANDLE file_handle_of(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

// OPEN_EXISTING makes a missing file an error instead of creating it. Sharing delete access lets
// others rename or delete the file while it is open here.
Result<WritableFile> WritableFile::open_existing(const std::string& path) {
  HANDLE file = CreateFileW(win32::wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (!win32::is_valid(file)) return fail(last_os_error());
  return WritableFile(reinterpret_cast<std::intptr_t>(file));
}

void WritableFile::close() {
  // INVALID_HANDLE_VALUE is -1 as well, so a closed or moved-from object holds no handle to close.
  if (handle_ != -1) CloseHandle(file_handle_of(handle_));
  handle_ = -1;
}

Status WritableFile::write_at(std::uint64_t offset, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // An OVERLAPPED with an offset writes there without a shared position.
    const std::uint64_t position = offset + done;
    if (position > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return fail(os_error(ERROR_INVALID_PARAMETER));
    }
    OVERLAPPED at{};
    // The offset is split into two 32-bit halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const std::size_t rest = bytes.size() - done;
    // WriteFile takes a 32-bit count, so a piece is at most 1 GiB; 2.5 GiB needs at least three
    // writes.
    const DWORD chunk = rest > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest);
    DWORD n = 0;
    if (!WriteFile(file_handle_of(handle_), bytes.data() + done, chunk, &n, &at)) return fail(last_os_error());
    // A successful write of no bytes would otherwise repeat this loop forever.
    if (n == 0) return fail(os_error(ERROR_WRITE_FAULT));
    done += n;
  }
  return {};
}

Status WritableFile::truncate(std::uint64_t length) {
  // Sets the end of the file directly, without moving a file pointer there first.
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  if (!SetFileInformationByHandle(file_handle_of(handle_), FileEndOfFileInfo, &end, sizeof end)) {
    return fail(last_os_error());
  }
  return {};
}

Status WritableFile::sync() {
  if (!FlushFileBuffers(file_handle_of(handle_))) return fail(last_os_error());
  return {};
}

}  // namespace ravelo::platform
