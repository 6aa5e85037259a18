/*
 * Runs a program in a process group and collects its output through two polled pipes. The calls
 * share one rule: the program is reaped only in wait, so has_exited and end_group belong before
 * it, while the id is still reserved. take_output closes each stream at its end, which output_open
 * then reports.
 */
#include <poll.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/bounded_run.h"
#include "platform/spawn_posix.h"

namespace ravelo::platform {

struct BoundedRun::Impl {
  posix::Spawned child;
};

BoundedRun::BoundedRun(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
BoundedRun::BoundedRun(BoundedRun&& other) noexcept = default;
BoundedRun& BoundedRun::operator=(BoundedRun&& other) noexcept = default;
BoundedRun::~BoundedRun() = default;

Result<BoundedRun> BoundedRun::start(std::string_view program, std::span<const std::string> arguments,
                                     const SpawnOptions& options) {
  auto child = posix::spawn_process(program, arguments, options, /*bounded=*/true);
  if (!child) return fail(std::move(child.error()));
  return BoundedRun(std::make_unique<Impl>(Impl{std::move(*child)}));
}

bool BoundedRun::has_exited() {
  const pid_t pid = impl_->child.pid;
  siginfo_t info{};
  // WNOWAIT leaves the exit code for wait to collect. With WNOHANG, waitid also returns 0 while
  // the program runs; si_pid then stays 0, so the comparison tells the two cases apart.
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

bool BoundedRun::output_open() const { return impl_->child.out.is_open() || impl_->child.err.is_open(); }

Status BoundedRun::take_output(std::chrono::milliseconds limit, const OutputSink& sink) {
  const std::array<UniqueFd*, 2> pipes = {&impl_->child.out, &impl_->child.err};
  // poll skips a negative descriptor, so a closed stream drops out.
  std::array<pollfd, 2> fds = {pollfd{pipes[0]->get(), POLLIN, 0}, pollfd{pipes[1]->get(), POLLIN, 0}};
  if (::poll(fds.data(), fds.size(), static_cast<int>(limit.count())) < 0) {
    // A signal cut the wait short: this counts as a round without output, not as a failure.
    if (errno == EINTR) return {};
    return fail(last_os_error());
  }
  std::array<char, 65536> buffer;
  for (std::size_t i = 0; i < 2; ++i) {
    // Any event leads to a read, not just POLLIN: a closed writer may show up as POLLHUP alone,
    // and the read of 0 bytes is what closes the stream.
    if (fds[i].revents == 0) continue;
    auto n = read_fd(pipes[i]->get(), buffer);
    if (!n) return fail(std::move(n.error()));
    if (*n == 0) {
      pipes[i]->reset();
    } else {
      sink(i, std::string_view(buffer.data(), *n));
    }
  }
  return {};
}

void BoundedRun::end_group() {
  // The program is not reaped yet, so the group's id is still its own.
  ::kill(-impl_->child.pid, SIGKILL);
  ::kill(impl_->child.pid, SIGKILL);
}

Result<int> BoundedRun::wait() {
  impl_->child.out.reset();
  impl_->child.err.reset();
  return posix::wait_blocking(impl_->child.pid);
}

}  // namespace ravelo::platform
