#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace ravelo::platform {

struct CompletedProcess {
  std::string out;  // raw bytes, at most RunLimits::output_limit
  std::string err;  // raw bytes, at most RunLimits::output_limit
  int exit_code = 0;
  // The time limit passed: the program and what it started were ended, and
  // exit_code means nothing.
  bool timed_out = false;
  // More output came than was kept.
  bool output_cut = false;
};

struct RunLimits {
  // How long the program may run; zero: no limit.
  std::chrono::milliseconds time_limit{0};
  // Bytes kept of each stream; what comes beyond is read and dropped.
  std::size_t output_limit = static_cast<std::size_t>(-1);
  // After the program's exit, how long its output is still read. A child it
  // started may hold the pipes open for ever; that child is then ended too.
  std::chrono::milliseconds drain_after_exit{200};
  // As SpawnOptions::low_priority.
  bool low_priority = false;
  // When it turns true (any thread) the program is ended as one past its
  // time: work nobody waits for any more.
  const std::atomic<bool>* cancel = nullptr;
};

// Runs the program with stdin not connected, draining stdout and stderr at
// the same time until both close and the child has exited, or until the
// limits end it. The program runs in a group of its own (Linux: a process
// group; Windows: a job object), so ending it ends what it started.
Result<CompletedProcess> run_to_completion(std::string_view program,
                                           std::span<const std::string> arguments,
                                           const RunLimits& limits = {});

}  // namespace ravelo::platform
