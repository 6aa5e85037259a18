/*
 * Starts a child process, signals it and collects its exit code. A child can be reaped just once,
 * so the code is kept in Impl: later waits return it, and signals are held back because of it.
 * After a move the source has no Impl; its waits and signals then fail, and its id is -1.
 */
#include <sys/wait.h>

#include <cerrno>
#include <csignal>

#include "platform/child.h"
#include "platform/spawn_posix.h"

namespace ravelo::platform {
namespace {

Error no_process() { return Error("no child process"); }

// Once reaped, the id may already belong to another process: never signal it.
Status send_signal(pid_t pid, bool reaped, int signal) {
  // Counts as success, since the child the signal was meant for has already ended.
  if (reaped) return {};
  if (::kill(pid, signal) != 0) return fail(last_os_error());
  return {};
}

}  // namespace

struct Child::Impl {
  pid_t pid = -1;
  std::optional<int> exit_code;  // set once the child has been reaped
};

Child::Child(std::unique_ptr<Impl> impl, PipeEnd in, PipeEnd out, PipeEnd err)
    : impl_(std::move(impl)), in_(std::move(in)), out_(std::move(out)), err_(std::move(err)) {}
Child::Child(Child&& other) noexcept = default;
Child& Child::operator=(Child&& other) noexcept = default;
Child::~Child() = default;

Result<Child> Child::spawn(std::string_view program, std::span<const std::string> arguments,
                           const SpawnOptions& options) {
  auto spawned = posix::spawn_process(program, arguments, options);
  if (!spawned) return fail(std::move(spawned.error()));
  auto impl = std::make_unique<Impl>();
  impl->pid = spawned->pid;
  // release gives up ownership, so `spawned` does not close the descriptors when it goes out of
  // scope.
  return Child(std::move(impl), PipeEnd(spawned->in.release()), PipeEnd(spawned->out.release()),
               PipeEnd(spawned->err.release()));
}

Result<std::optional<int>> Child::try_wait() {
  if (!impl_) return fail(no_process());
  if (impl_->exit_code) return impl_->exit_code;
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(impl_->pid, &status, WNOHANG);
    // With WNOHANG, 0 means the child is still running: an empty optional, not an error.
    if (r == 0) return std::optional<int>();
    if (r == impl_->pid) break;
    if (errno != EINTR) return fail(last_os_error());
  }
  impl_->exit_code = posix::exit_code_of(status);
  return impl_->exit_code;
}

Result<int> Child::wait() {
  if (!impl_) return fail(no_process());
  if (impl_->exit_code) return *impl_->exit_code;
  auto code = posix::wait_blocking(impl_->pid);
  // A failed wait leaves the code unset, so a later call waits again and signals are still sent.
  if (code) impl_->exit_code = *code;
  return code;
}

Status Child::kill() {
  if (!impl_) return fail(no_process());
  return send_signal(impl_->pid, impl_->exit_code.has_value(), SIGKILL);
}

Status Child::interrupt() {
  if (!impl_) return fail(no_process());
  return send_signal(impl_->pid, impl_->exit_code.has_value(), SIGINT);
}

std::int64_t Child::id() const { return impl_ ? impl_->pid : -1; }

}  // namespace ravelo::platform
