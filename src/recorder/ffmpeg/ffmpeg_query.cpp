/*
 * Runs short FFmpeg queries to their end within given limits and turns the two ways they can fail,
 * no start and no answer in time, into German errors that name the program.
 */
#include "recorder/ffmpeg/ffmpeg_query.h"

#include <chrono>

namespace ravelo {

platform::RunLimits ffmpeg_query_limits() {
  // A listing under wine takes about a second; four leave room on a busy machine.
  return platform::RunLimits{.time_limit = std::chrono::seconds(4), .output_limit = 1 << 20};
}

Error ffmpeg_not_responding(std::string_view program) {
  return Error("FFmpeg antwortet nicht: " + std::string(program));
}

Result<platform::CompletedProcess> run_ffmpeg_query(std::string_view program,
                                                    std::span<const std::string> arguments,
                                                    const platform::RunLimits& limits) {
  auto run = platform::run_to_completion(program, arguments, limits);
  if (!run) {
    return fail(Error("FFmpeg kann nicht gestartet werden: " + std::string(program))
                    .caused_by(std::move(run.error())));
  }
  // Running out of time still counts as a completed call above, so it is checked separately. A run
  // that ended in time is returned whatever its result; judging that is left to the caller.
  if (run->timed_out) return fail(ffmpeg_not_responding(program));
  return run;
}

}  // namespace ravelo
