#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/pipe_end.h"

namespace ravelo::platform {

enum class Stdio { inherit, null, piped };

struct SpawnOptions {
  Stdio in = Stdio::inherit;
  Stdio out = Stdio::inherit;
  Stdio err = Stdio::inherit;
  // The child must not outlive this process, even when it crashes or is
  // killed. Linux: the child gets SIGINT when its parent dies (FFmpeg then
  // finishes its file). Windows: the child runs in a job object that ends it
  // when the last handle to the job closes.
  bool end_with_parent = false;
  // Below the normal scheduling priority (Linux: nice 10; Windows: below
  // normal), for measurements that must not slow down the rest.
  bool low_priority = false;
};

// A started child process. Destruction closes the handles; it neither waits
// for nor ends the process.
class Child {
 public:
  // `program` is a path or a bare name (searched for: the folder of this
  // executable first, then the platform's search path). No shell is involved:
  // each argument reaches the child as exactly one argument.
  static Result<Child> spawn(std::string_view program, std::span<const std::string> arguments,
                             const SpawnOptions& options);

  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  ~Child();

  // Exit code when the child has exited, nothing while it runs. Never waits.
  Result<std::optional<int>> try_wait();
  // Waits without a time limit and returns the exit code.
  Result<int> wait();
  // Forced termination (Windows: exit code 1; Linux: SIGKILL).
  Status kill();
  // Polite request to finish (Linux: SIGINT; Windows: not available, fails).
  Status interrupt();

  std::int64_t id() const;

  // The parent's ends of the pipes requested in SpawnOptions.
  PipeEnd take_stdin();
  PipeEnd take_stdout();
  PipeEnd take_stderr();

 private:
  struct Impl;
  Child(std::unique_ptr<Impl> impl, PipeEnd in, PipeEnd out, PipeEnd err);
  std::unique_ptr<Impl> impl_;
  PipeEnd in_;
  PipeEnd out_;
  PipeEnd err_;
};

}  // namespace ravelo::platform
