/*
 * Starts the program with its version argument and waits for it to exit; a failed start, a failed
 * wait and a nonzero exit code all give false.
 */
#include "recorder/ffmpeg_probe.h"

#include "platform/process.h"
#include "recorder/ffmpeg_invocations.h"

namespace ravelo {

bool probe_ffmpeg(std::string_view program) {
  const platform::SpawnOptions options{
      .in = platform::Stdio::inherit,
      .out = platform::Stdio::null,
      .err = platform::Stdio::null,
  };
  auto child = platform::Child::spawn(program, probe_arguments(), options);
  if (!child) return false;
  const Result<int> exit_code = child->wait();
  return exit_code && *exit_code == 0;
}

}  // namespace ravelo
