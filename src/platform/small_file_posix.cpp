#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/fd_posix.h"
#include "platform/small_file.h"

namespace ravelo::platform {

Result<std::optional<std::string>> read_small_regular_file(const std::string& path,
                                                           std::uint64_t max_bytes) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.is_open()) {
    if (errno == ENOENT) return std::optional<std::string>();
    return fail(last_os_error());
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(last_os_error());
  if (!S_ISREG(st.st_mode)) return fail(Error("keine gewöhnliche Datei"));
  const auto too_large = [max_bytes] {
    return fail(Error("größer als " + std::to_string(max_bytes) + " Bytes"));
  };
  if (static_cast<std::uint64_t>(st.st_size) > max_bytes) return too_large();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  // The file may grow while it is read: never take more than the bound.
  for (;;) {
    auto n = read_fd(fd.get(), buffer);
    if (!n) return fail(std::move(n.error()));
    if (*n == 0) return std::optional<std::string>(std::move(bytes));
    if (bytes.size() + *n > max_bytes) return too_large();
    bytes.append(buffer, *n);
  }
}

}  // namespace ravelo::platform
