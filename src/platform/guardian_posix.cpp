#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/exec_child_posix.h"
#include "platform/spawn_posix.h"

namespace ravelo::platform::posix {
namespace {

// How long the guardian lets its program finish after the interrupt.
constexpr long guardian_finish_seconds = 5;

}  // namespace

// The parent-death signal is sent again each time the child is handed on to
// another thread of its dying parent, and FFmpeg abandons its file on a
// second interrupt. So a child that must end with us runs under a guardian:
// a single-threaded copy of this process that starts the program, turns our
// death into exactly one SIGINT for it, and exits with its exit code. The
// program itself dies with the guardian (SIGKILL), so ending the guardian
// ends it. Runs after fork: async-signal-safe calls only.
void run_guardian(const char* path, char* const* argv, std::array<int, 3> streams, int error_fd,
                  pid_t parent, int fd_limit) {
  sigset_t waited;
  sigemptyset(&waited);
  for (int sig : {SIGCHLD, SIGUSR1, SIGINT, SIGTERM, SIGHUP}) sigaddset(&waited, sig);
  sigprocmask(SIG_SETMASK, &waited, nullptr);
  // Its own process group: a Ctrl+C in our terminal must not reach the
  // program as a second interrupt besides the one the guardian sends.
  ::setpgid(0, 0);
  if (::prctl(PR_SET_PDEATHSIG, SIGUSR1) != 0) write_errno_and_exit(error_fd);
  bool interrupt_now = ::getppid() != parent;

  const pid_t guardian = ::getpid();
  const pid_t program = ::_Fork();
  if (program < 0) write_errno_and_exit(error_fd);
  if (program == 0) exec_child(path, argv, streams, error_fd, SIGKILL, guardian, fd_limit);

  // Only the program holds the streams and the error pipe now.
  if (::close_range(3, ~0U, 0) != 0) {
    for (int fd = 3; fd < fd_limit; ++fd) ::close(fd);
  }
  bool interrupted = false;
  for (;;) {
    if (interrupt_now && !interrupted) {
      ::kill(program, SIGINT);
      interrupted = true;
    }
    // Once interrupted, the program gets a bounded time to finish its file;
    // one that hangs is ended (its file is written in fragments, so what it
    // wrote so far still plays).
    siginfo_t info;
    const timespec bound{guardian_finish_seconds, 0};
    const int sig = interrupted ? ::sigtimedwait(&waited, &info, &bound) : ::sigwaitinfo(&waited, &info);
    if (sig < 0 && interrupted && errno == EAGAIN) {
      ::kill(program, SIGKILL);
      continue;
    }
    if (sig == SIGCHLD) {
      int status = 0;
      if (::waitpid(program, &status, WNOHANG) == program) ::_exit(exit_code_of(status));
    } else if (sig > 0) {
      interrupt_now = true;
    }
  }
}

}  // namespace ravelo::platform::posix
