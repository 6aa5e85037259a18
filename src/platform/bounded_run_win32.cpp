#include <windows.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/bounded_run.h"
#include "platform/job_win32.h"
#include "platform/spawn_win32.h"

namespace ravelo::platform {
namespace {

using win32::Handle;

// Reads what the pipe holds without blocking; closes it at its end. True
// when something was read.
Result<bool> read_available(Handle& pipe, std::size_t stream, const BoundedRun::OutputSink& sink) {
  DWORD available = 0;
  if (!PeekNamedPipe(pipe.get(), nullptr, 0, nullptr, &available, nullptr)) {
    if (GetLastError() != ERROR_BROKEN_PIPE) return fail(last_os_error());
    pipe.reset();
    return false;
  }
  if (available == 0) return false;
  std::vector<char> buffer(std::min<DWORD>(available, 65536));
  auto n = win32::read_handle(pipe.get(), buffer);
  if (!n) return fail(std::move(n.error()));
  if (*n == 0) {
    pipe.reset();
    return false;
  }
  sink(stream, std::string_view(buffer.data(), *n));
  return true;
}

}  // namespace

struct BoundedRun::Impl {
  // Closing the job's handle, however the run is left (or this process
  // ends), ends whatever is still in it; it closes after the child's.
  Handle job;
  win32::Spawned child;
  bool exited = false;
};

BoundedRun::BoundedRun(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
BoundedRun::BoundedRun(BoundedRun&& other) noexcept = default;
BoundedRun& BoundedRun::operator=(BoundedRun&& other) noexcept = default;
BoundedRun::~BoundedRun() = default;

Result<BoundedRun> BoundedRun::start(std::string_view program, std::span<const std::string> arguments,
                                     const SpawnOptions& options) {
  // Without a job (the system gives none) a run ends only the program itself.
  Handle job = win32::kill_on_close_job();
  auto child = win32::spawn_process(program, arguments, options, job.get());
  if (!child) return fail(std::move(child.error()));
  return BoundedRun(std::make_unique<Impl>(Impl{std::move(job), std::move(*child)}));
}

bool BoundedRun::has_exited() {
  if (!impl_->exited) impl_->exited = WaitForSingleObject(impl_->child.process.get(), 0) == WAIT_OBJECT_0;
  return impl_->exited;
}

bool BoundedRun::output_open() const { return impl_->child.out || impl_->child.err; }

Status BoundedRun::take_output(std::chrono::milliseconds limit, const OutputSink& sink) {
  // Windows pipes have no readiness poll that covers both: each round takes
  // what they hold, and waits a little when they held nothing.
  const std::array<Handle*, 2> pipes = {&impl_->child.out, &impl_->child.err};
  bool got = false;
  for (std::size_t i = 0; i < 2; ++i) {
    if (!*pipes[i]) continue;
    auto read = read_available(*pipes[i], i, sink);
    if (!read) return fail(std::move(read.error()));
    got = got || *read;
  }
  if (got || !output_open()) return {};
  const DWORD wait_ms = static_cast<DWORD>(std::min<long long>(limit.count(), 5));
  if (impl_->exited) {
    Sleep(wait_ms);
  } else {
    (void)WaitForSingleObject(impl_->child.process.get(), wait_ms);
  }
  return {};
}

void BoundedRun::end_group() {
  // The program itself too: a system that refused the job assignment leaves
  // it outside the job.
  if (impl_->job) TerminateJobObject(impl_->job.get(), 1);
  TerminateProcess(impl_->child.process.get(), 1);
}

Result<int> BoundedRun::wait() {
  impl_->child.out.reset();
  impl_->child.err.reset();
  if (WaitForSingleObject(impl_->child.process.get(), INFINITE) != WAIT_OBJECT_0) return fail(last_os_error());
  DWORD code = 0;
  if (!GetExitCodeProcess(impl_->child.process.get(), &code)) return fail(last_os_error());
  return static_cast<int>(code);
}

}  // namespace ravelo::platform
