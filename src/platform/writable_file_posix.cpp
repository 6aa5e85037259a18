/*
 * Changes an existing file in place through a descriptor that the object owns. Writes carry their
 * own offset and leave the descriptor's file position alone, so they need no seek first. Calls
 * interrupted by a signal are repeated where writing and syncing could meet one.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/writable_file.h"

namespace ravelo::platform {

// Without O_CREAT a missing file is an error. O_CLOEXEC keeps the descriptor out of programs
// started later through exec.
Result<WritableFile> WritableFile::open_existing(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return fail(last_os_error());
  return WritableFile(fd);
}

void WritableFile::close() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = -1;
}

Status WritableFile::write_at(std::uint64_t offset, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::uint64_t at = offset + done;
    // off_t is signed, so a larger offset would turn negative in the cast below.
    if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return fail(os_error(EFBIG));
    const ssize_t n = ::pwrite(static_cast<int>(handle_), bytes.data() + done, bytes.size() - done,
                               static_cast<off_t>(at));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error());
    }
    // pwrite may write less than asked: if 4 of 10 bytes at offset 100 are written, the next round
    // writes 6 at 104.
    done += static_cast<std::size_t>(n);
  }
  return {};
}

Status WritableFile::truncate(std::uint64_t length) {
  if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return fail(os_error(EFBIG));
  if (::ftruncate(static_cast<int>(handle_), static_cast<off_t>(length)) != 0) return fail(last_os_error());
  return {};
}

Status WritableFile::sync() {
  while (::fdatasync(static_cast<int>(handle_)) != 0) {
    if (errno != EINTR) return fail(last_os_error());
  }
  return {};
}

}  // namespace ravelo::platform
