#include <windows.h>

#include "platform/child.h"
#include "platform/spawn_win32.h"
#include "platform/win32_support.h"

namespace ravelo::platform {
namespace {

using win32::Handle;

Error no_process() { return Error("no child process"); }

PipeEnd to_pipe_end(Handle h) {
  return h ? PipeEnd(reinterpret_cast<std::intptr_t>(h.release())) : PipeEnd();
}

}  // namespace

struct Child::Impl {
  Handle process;
  Handle thread;
  DWORD pid = 0;
  std::optional<int> exit_code;

  Result<int> read_exit_code() {
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code)) return fail(last_os_error());
    exit_code = static_cast<int>(code);
    return *exit_code;
  }
};

Child::Child(std::unique_ptr<Impl> impl, PipeEnd in, PipeEnd out, PipeEnd err)
    : impl_(std::move(impl)), in_(std::move(in)), out_(std::move(out)), err_(std::move(err)) {}
Child::Child(Child&& other) noexcept = default;
Child& Child::operator=(Child&& other) noexcept = default;
Child::~Child() = default;

Result<Child> Child::spawn(std::string_view program, std::span<const std::string> arguments,
                           const SpawnOptions& options) {
  auto spawned = win32::spawn_process(program, arguments, options);
  if (!spawned) return fail(std::move(spawned.error()));
  auto impl = std::make_unique<Impl>();
  impl->process = std::move(spawned->process);
  impl->thread = std::move(spawned->thread);
  impl->pid = spawned->pid;
  return Child(std::move(impl), to_pipe_end(std::move(spawned->in)), to_pipe_end(std::move(spawned->out)),
               to_pipe_end(std::move(spawned->err)));
}

Result<std::optional<int>> Child::try_wait() {
  if (!impl_) return fail(no_process());
  if (impl_->exit_code) return impl_->exit_code;
  switch (WaitForSingleObject(impl_->process.get(), 0)) {
    case WAIT_TIMEOUT:
      return std::optional<int>();
    case WAIT_OBJECT_0: {
      auto code = impl_->read_exit_code();
      if (!code) return fail(std::move(code.error()));
      return std::optional<int>(*code);
    }
    default:
      return fail(last_os_error());
  }
}

Result<int> Child::wait() {
  if (!impl_) return fail(no_process());
  if (impl_->exit_code) return *impl_->exit_code;
  if (WaitForSingleObject(impl_->process.get(), INFINITE) != WAIT_OBJECT_0) return fail(last_os_error());
  return impl_->read_exit_code();
}

Status Child::kill() {
  if (!impl_) return fail(no_process());
  if (impl_->exit_code) return {};
  if (TerminateProcess(impl_->process.get(), 1)) return {};
  const Error error = last_os_error();
  // A child that has exited meanwhile cannot be terminated, and need not be.
  if (WaitForSingleObject(impl_->process.get(), 0) == WAIT_OBJECT_0) return {};
  return fail(error);
}

Status Child::interrupt() {
  if (!impl_) return fail(no_process());
  return fail(Error("a polite stop request is not available on Windows"));
}

std::int64_t Child::id() const { return impl_ ? static_cast<std::int64_t>(impl_->pid) : -1; }

}  // namespace ravelo::platform
