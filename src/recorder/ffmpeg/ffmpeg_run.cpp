/*
 * Starts FFmpeg with a piped error output and ties the process to an object that ends it on
 * destruction. The child, its stdin and the shared log travel together in one optional, and an
 * empty optional means there is nothing left to end. The reader thread shares only the log and
 * owns the error pipe, so it does not depend on where the run is moved.
 */
#include "recorder/ffmpeg/ffmpeg_run.h"

#include <utility>

#include "recorder/ffmpeg/log_reader.h"

namespace ravelo {

FfmpegRun::FfmpegRun(Parts parts) : parts_(std::move(parts)) {}

// Moving an optional leaves the source engaged, so the exchange empties it; otherwise both
// destructors would try to end the same child.
FfmpegRun::FfmpegRun(FfmpegRun&& other) noexcept : parts_(std::exchange(other.parts_, std::nullopt)) {}

FfmpegRun& FfmpegRun::operator=(FfmpegRun&& other) noexcept {
  if (this != &other) {
    // The FFmpeg held so far must be ended before its parts are overwritten.
    end();
    parts_ = std::exchange(other.parts_, std::nullopt);
  }
  return *this;
}

FfmpegRun::~FfmpegRun() { end(); }

void FfmpegRun::end() noexcept {
  if (!parts_) return;
  // Once it has been waited for, both steps do nothing.
  (void)parts_->child.kill();
  (void)parts_->child.wait();
  parts_.reset();
}

// Needs a run that still holds its parts, since an empty optional must not be dereferenced.
// Afterwards the destructor finds nothing to end.
FfmpegRun::Parts FfmpegRun::release() && { return *std::exchange(parts_, std::nullopt); }

std::expected<FfmpegRun, FfmpegRun::Failure> FfmpegRun::start(std::string_view program,
                                                              std::span<const std::string> arguments,
                                                              platform::Stdio input,
                                                              const ThreadStarter& start_thread) {
  platform::SpawnOptions options;
  options.in = input;
  options.out = platform::Stdio::null;
  options.err = platform::Stdio::piped;
  options.end_with_parent = true;
  auto child = platform::Child::spawn(program, arguments, options);
  if (!child) {
    return std::unexpected(
        Failure{false, Error("FFmpeg konnte nicht gestartet werden").caused_by(std::move(child.error()))});
  }

  // Both pipe ends are taken before the child is moved away below.
  platform::PipeEnd stdin_pipe = child->take_stdin();
  platform::PipeEnd stderr_pipe = child->take_stderr();
  FfmpegRun run(Parts{std::move(*child), std::move(stdin_pipe), std::make_shared<FfmpegLog>()});
  // The shared_ptr keeps the lambda copyable even where a pipe end can only be moved.
  auto reader = [pipe = std::make_shared<platform::PipeEnd>(std::move(stderr_pipe)),
                 log = run.parts_->log]() mutable { log_reader(std::move(*pipe), std::move(log)); };
  if (auto started = start_thread(std::move(reader)); !started) {
    // Without a reader FFmpeg would block on a full error pipe; `run` ends it.
    return std::unexpected(
        Failure{true, Error("FFmpeg-Ausgabe kann nicht gelesen werden").caused_by(std::move(started.error()))});
  }
  return run;
}

}  // namespace ravelo
