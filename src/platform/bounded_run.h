#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/child.h"
#include "platform/error.h"

namespace ravelo::platform {

// The platform's part of run_to_completion: a program in a group of its own
// (POSIX: a process group; Windows: a job object), so that ending the group
// ends what the program started.
class BoundedRun {
 public:
  // Stream 0 is stdout, 1 stderr.
  using OutputSink = std::function<void(std::size_t stream, std::string_view bytes)>;

  // `options` pipe stdout and stderr; the group is the run's own.
  static Result<BoundedRun> start(std::string_view program, std::span<const std::string> arguments,
                                  const SpawnOptions& options);

  BoundedRun(BoundedRun&& other) noexcept;
  BoundedRun& operator=(BoundedRun&& other) noexcept;
  ~BoundedRun();

  // Whether the program has exited. It is not reaped: while it is a zombie
  // its id, and so its group's id, cannot be taken by another process.
  bool has_exited();
  // Whether stdout or stderr is still open.
  bool output_open() const;
  // Waits at most `limit` for output and hands what came to `sink`; a
  // stream that ended is closed.
  Status take_output(std::chrono::milliseconds limit, const OutputSink& sink);
  // Ends the program and whatever is left of its group.
  void end_group();
  // Closes the output first, so that a child still writing fails instead of
  // blocking on a full pipe, then waits for the program's exit code.
  Result<int> wait();

 private:
  struct Impl;
  explicit BoundedRun(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ravelo::platform
