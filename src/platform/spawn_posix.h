#pragma once

// Shared by the POSIX process sources of this folder only.
#include <sys/types.h>
#include <sys/wait.h>

#include <span>
#include <string>
#include <string_view>

#include "platform/child.h"
#include "platform/error.h"
#include "platform/fd_posix.h"

namespace ravelo::platform::posix {

// A started child with the parent's ends of its pipes.
struct Spawned {
  pid_t pid = -1;
  UniqueFd in;
  UniqueFd out;
  UniqueFd err;
};

// `bounded`: a run of run_to_completion, in a process group of its own and
// killed when the thread that started it ends.
Result<Spawned> spawn_process(std::string_view program, std::span<const std::string> arguments,
                              const SpawnOptions& options, bool bounded = false);

// Reaps the child, waiting as long as it takes.
Result<int> wait_blocking(pid_t pid);

// A signal's end counts as the shells count it. Async-signal-safe.
inline int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}

}  // namespace ravelo::platform::posix
