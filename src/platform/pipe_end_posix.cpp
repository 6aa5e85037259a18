/*
 * Implements PipeEnd over POSIX descriptors, turning the stored integer back into a descriptor for
 * each call.
 */
#include <unistd.h>

#include <cerrno>

#include "platform/fd_posix.h"
#include "platform/pipe_end.h"

namespace ravelo::platform {
namespace {

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

Result<std::size_t> PipeEnd::read(std::span<char> buffer) {
  if (!is_open()) return fail(os_error(EBADF));
  return read_fd(fd_of(handle_), buffer);
}

Status PipeEnd::write_all(std::string_view bytes) {
  if (!is_open()) return fail(os_error(EBADF));
  return write_fd_all(fd_of(handle_), bytes);
}

void PipeEnd::close() {
  if (is_open()) ::close(fd_of(handle_));
  // Without this the destructor, after an explicit close, would close a descriptor number that may
  // be in use again.
  handle_ = invalid;
}

}  // namespace ravelo::platform
