#include "platform/exec_child_posix.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace ravelo::platform::posix {
namespace {

void close_from(int first, int error_fd, int fallback_limit) {
  auto close_span = [fallback_limit](int lo, int hi_inclusive) {
    if (lo > hi_inclusive) return;
    if (::close_range(static_cast<unsigned>(lo), static_cast<unsigned>(hi_inclusive), 0) == 0) return;
    const int hi = hi_inclusive < fallback_limit ? hi_inclusive : fallback_limit - 1;
    for (int fd = lo; fd <= hi; ++fd) ::close(fd);
  };
  close_span(first, error_fd - 1);
  close_span(error_fd + 1, 0x7FFFFFFF);
}

}  // namespace

void write_errno_and_exit(int error_fd) {
  const int code = errno;
  [[maybe_unused]] const ssize_t ignored = ::write(error_fd, &code, sizeof code);
  ::_exit(127);
}

void exec_child(const char* path, char* const* argv, std::array<int, 3> streams, int error_fd,
                int death_signal, pid_t parent, int fd_limit, bool own_group) {
  if (own_group) ::setpgid(0, 0);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGPIPE, &dfl, nullptr);
  sigaction(SIGINT, &dfl, nullptr);
  // With our standard streams closed the error pipe may sit on 0..2.
  if (error_fd < 3) error_fd = ::fcntl(error_fd, F_DUPFD_CLOEXEC, 3);

  if (death_signal != 0) {
    if (::prctl(PR_SET_PDEATHSIG, death_signal) != 0) write_errno_and_exit(error_fd);
    // The parent may have died before prctl took effect.
    if (::getppid() != parent) ::raise(death_signal);
  }

  // Move sources off 0..2 first so no dup2 overwrites another stream's source.
  for (int& fd : streams) {
    if (fd >= 0 && fd < 3) {
      fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
      if (fd < 0) write_errno_and_exit(error_fd);
    }
  }
  for (int target = 0; target < 3; ++target) {
    const int fd = streams[static_cast<std::size_t>(target)];
    if (fd >= 0 && ::dup2(fd, target) < 0) write_errno_and_exit(error_fd);
  }
  close_from(3, error_fd, fd_limit);

  ::execv(path, argv);
  write_errno_and_exit(error_fd);
}

}  // namespace ravelo::platform::posix
