#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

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

// One end of a pipe, owned; closed on destruction. Movable, not copyable.
class PipeEnd {
 public:
  PipeEnd() = default;
  explicit PipeEnd(std::intptr_t handle) : handle_(handle) {}
  PipeEnd(PipeEnd&& other) noexcept;
  PipeEnd& operator=(PipeEnd&& other) noexcept;
  PipeEnd(const PipeEnd&) = delete;
  PipeEnd& operator=(const PipeEnd&) = delete;
  ~PipeEnd();

  bool is_open() const { return handle_ != invalid; }
  // Reads up to buffer.size() bytes; 0 means end of stream.
  Result<std::size_t> read(std::span<char> buffer);
  Status write_all(std::string_view bytes);
  void close();

  static constexpr std::intptr_t invalid = -1;

 private:
  std::intptr_t handle_ = invalid;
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
  explicit Child(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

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

// Where a program text leads: the file that spawn would start.
Result<std::string> find_program(std::string_view program);

// Folder that holds the running executable.
std::string executable_dir();

// The process's arguments as UTF-8 (Windows: from the wide command line).
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Raw, unbuffered access to this process's own standard streams (no newline
// translation on Windows).
Result<std::size_t> read_stdin(std::span<char> buffer);
Status write_stdout(std::string_view bytes);
Status write_stderr(std::string_view bytes);
std::int64_t current_process_id();
// A write to a pipe whose reader has gone fails instead of ending this
// process (Linux: SIGPIPE ignored, as FFmpeg does; Windows: always so).
void ignore_broken_pipes();

// Environment access for tests and the fake FFmpeg (UTF-8).
std::optional<std::string> get_env(const std::string& name);
void set_env(const std::string& name, const std::string& value);
void unset_env(const std::string& name);

}  // namespace ravelo::platform
