/*
 * Opens the path once, then checks type and size and reads through that same handle, so renaming
 * or replacing the path meanwhile cannot swap in another file.
 */
#include "platform/small_file.h"
#include "platform/win32_support.h"

namespace ravelo::platform {

Result<std::optional<std::string>> read_small_regular_file(const std::string& path,
                                                           std::uint64_t max_bytes) {
  using win32::Handle;
  // OPEN_EXISTING on a named pipe or a device returns at once; the type
  // check below turns such a handle away before anything is read.
  Handle file(CreateFileW(win32::wide(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD code = GetLastError();
    // A missing parent folder counts as no file, too.
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
      return std::optional<std::string>();
    }
    return fail(os_error(static_cast<int>(code)));
  }
  BY_HANDLE_FILE_INFORMATION info{};
  // The attributes are tested last because `info` is filled only once the call before them
  // succeeds.
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return fail(Error("keine gewöhnliche Datei"));
  }
  const auto too_large = [max_bytes] {
    return fail(Error("größer als " + std::to_string(max_bytes) + " Bytes"));
  };
  // High half 1 and low half 5 give 4294967301.
  const std::uint64_t size =
      (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // Checked before the reserve, so `max_bytes` also bounds that allocation.
  if (size > max_bytes) return too_large();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  char buffer[65536];
  for (;;) {
    auto n = win32::read_handle(file.get(), buffer);
    if (!n) return fail(std::move(n.error()));
    // An empty file ends here with an empty string, distinct from the empty optional for a missing
    // one.
    if (*n == 0) return std::optional<std::string>(std::move(bytes));
    // Sharing allows writers, so the file can outgrow `size`; exactly `max_bytes` still passes.
    if (bytes.size() + *n > max_bytes) return too_large();
    bytes.append(buffer, *n);
  }
}

}  // namespace ravelo::platform
