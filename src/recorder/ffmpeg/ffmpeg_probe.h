#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/file_stamp.h"
#include "platform/run_to_completion.h"

namespace ravelo {

// Checks that the program is a working FFmpeg.
std::vector<std::string> probe_arguments();

// Runs `program -version` within `limits` and checks that it exits with 0.
// Fails with the sentence for a missing FFmpeg, or with "FFmpeg antwortet
// nicht: PATH" when it passed its time. The text is used as it is: an empty
// or blank one cannot be started.
Status check_ffmpeg(std::string_view program, const platform::RunLimits& limits);
Status check_ffmpeg(std::string_view program);
bool probe_ffmpeg(std::string_view program);

// Remembers which programs passed the check, by the file a program text leads
// to and that file's size and time, so a start does not run the probe again
// for a program that has not changed. Safe to use from any thread.
class ProbeCache {
 public:
  using Check = std::function<Status(std::string_view program)>;
  explicit ProbeCache(Check check = [](std::string_view p) { return check_ffmpeg(p); });

  // Passes at once for a known, unchanged program; else runs the check
  // (outside the lock) and remembers a pass.
  Status check(std::string_view program);
  // The next check runs the probe again (after a failed start).
  void forget(std::string_view program);

 private:
  struct Known {
    std::string file;
    platform::FileStamp stamp;
  };
  Check check_;
  std::mutex mutex_;
  std::map<std::string, Known, std::less<>> passed_;
};

// The program's one cache, used by every start.
ProbeCache& ffmpeg_probes();

}  // namespace ravelo
