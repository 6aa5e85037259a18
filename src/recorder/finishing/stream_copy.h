#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/error.h"
#include "recorder/finishing/recording_outcome.h"

// One bounded FFmpeg stream copy into a temporary file, as the finishing
// copy and the join of a paused recording's pieces run it.
namespace ravelo {

// A file that is removed on every way out unless it was released.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }
  void release() { path_.clear(); }

 private:
  std::string path_;
};

// Creates a new, empty temporary file beside `path`.
Result<std::string> claim_temporary_file(const std::string& path);

// What a copy is given: the program and its arguments, the temporary file
// it writes, and how big and how long its input is (for the bound and the
// percentage).
struct StreamCopy {
  std::string program;
  std::vector<std::string> arguments;
  std::string target;
  std::uint64_t input_bytes = 0;
  double duration_seconds = 0;
};

// Runs the copy to its end. It is ended when it shows no progress (no
// output, no change to the target) for `finishing_quiet_limit`, or runs
// longer than its input's size allows. Fails with a short German reason.
Status run_stream_copy(const StreamCopy& copy, const ProgressSink& progress);
inline constexpr std::chrono::milliseconds finishing_quiet_limit{5000};

}  // namespace ravelo
