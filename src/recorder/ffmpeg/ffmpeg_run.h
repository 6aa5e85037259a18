#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/child.h"
#include "platform/error.h"
#include "platform/pipe_end.h"
#include "recorder/ffmpeg/detached_thread.h"
#include "recorder/ffmpeg/ffmpeg_log.h"

namespace ravelo {

// One FFmpeg as a recording and a stream copy run it: it ends with this
// process, its standard output goes nowhere, and a thread of its own copies
// its error output into a shared log. Until released, destruction ends it
// and waits for it, so no way out leaves it running.
class FfmpegRun {
 public:
  // A start that failed. `started`: FFmpeg ran, and was ended again because
  // its error output could not be read.
  struct Failure {
    bool started = false;
    Error error;
  };
  // `input` is Stdio::piped for a stdin to send "q" on, else Stdio::null.
  static std::expected<FfmpegRun, Failure> start(std::string_view program,
                                                 std::span<const std::string> arguments,
                                                 platform::Stdio input,
                                                 const ThreadStarter& start_thread = start_detached_thread);

  FfmpegRun(FfmpegRun&& other) noexcept;
  FfmpegRun& operator=(FfmpegRun&& other) noexcept;
  FfmpegRun(const FfmpegRun&) = delete;
  FfmpegRun& operator=(const FfmpegRun&) = delete;
  ~FfmpegRun();

  // While the run holds FFmpeg (not released, not moved from).
  platform::Child& child() { return parts_->child; }
  const FfmpegLog& log() const { return *parts_->log; }

  struct Parts {
    platform::Child child;
    platform::PipeEnd stdin_pipe;
    std::shared_ptr<FfmpegLog> log;
  };
  // Hands FFmpeg on; ending it is then the caller's.
  Parts release() &&;

 private:
  explicit FfmpegRun(Parts parts);
  // Forced, then waited for: the bounded way out.
  void end() noexcept;

  std::optional<Parts> parts_;  // empty once released or moved from
};

}  // namespace ravelo
