/*
 * Runs a real recording session against the fake FFmpeg while that floods its error output, and
 * watches this process's resident size. The loop acts as the window's frames would, polling the
 * session and fetching the log tail, until enough log bytes have passed through. The size once the
 * flood has warmed up is the base, and the highest later sample is divided by it.
 */
#include "flood_bench.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "bench_support.h"
#include "config/client_config.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "recorder/session/session.h"
#include "session_steps.h"

namespace ravelo::bench {
namespace {

constexpr std::uint64_t mib = 1024 * 1024;
// Counted in bytes appended to the log, not in bytes the log still holds.
constexpr std::uint64_t flood_bytes = 200 * mib;
// Past the log's bound and the reader's buffers, so the base is the steady state.
constexpr std::uint64_t warm_bytes = 16 * mib;

}  // namespace

void bench_flood(const std::string& work_dir) {
  ClientConfig config;
  config.ffmpeg_path = platform::join_path(platform::executable_dir(), "fake_ffmpeg");
  config.output_dir = platform::join_path(work_dir, "flood");
  config.fps = 60;
  config.quality = "Mittel";
  config.audio_input = "default";
  // Both variables must be set before the session starts, since the child takes over the
  // environment at its launch. They are removed again after the stop.
  platform::set_env("FAKE_FFMPEG_MODE", "record");
  platform::set_env("FAKE_FFMPEG_FLOOD", "1");

  std::optional<RecordingSession> recording;
  std::optional<std::string> last_file;
  std::string status;
  start_recording(recording, config, status);
  if (!recording) give_up("cannot start the fake FFmpeg: " + status);

  const auto started = platform::mono_now();
  std::optional<std::uint64_t> base_kib;
  std::uint64_t peak_kib = 0;
  std::uint64_t seen = 0;
  while (seen < flood_bytes) {
    // Bounds the wait, so a flood that stalls ends the benchmark instead of hanging it.
    if (platform::mono_now() - started > std::chrono::minutes(5)) give_up("the flood is too slow");
    // What a frame does: poll, and show the tail.
    platform::sleep_ms(50);
    poll_recording(recording, status, last_file);
    // Polling can end the session, so this check has to come before the log is used.
    if (!recording) give_up("the fake FFmpeg ended during the flood: " + status);
    (void)recording->log_tail();
    seen = recording->log().total_appended();
    const std::uint64_t now_kib = status_kib("VmRSS").value_or(0);
    // The base is the first sample at or past 16 MiB. The loop ends only at 200 MiB or more, so
    // the base is set by then even if one step jumps over both marks.
    if (!base_kib && seen >= warm_bytes) base_kib = now_kib;
    // The base sample itself counts towards the peak, so the ratio is at least 1: a base of 40 MiB
    // and a peak of 44 MiB give 1.1. Sizes between two samples are not seen.
    if (base_kib) peak_kib = std::max(peak_kib, now_kib);
  }
  const Millis took = platform::mono_now() - started;
  stop_recording(recording, status, last_file);
  platform::unset_env("FAKE_FFMPEG_MODE");
  platform::unset_env("FAKE_FFMPEG_FLOOD");

  print_figure("Memory, 200 MiB error flood",
               static_cast<double>(peak_kib) / static_cast<double>(*base_kib),
               "resident size early in the flood",
               format_mib(*base_kib) + " after 16 MiB, peak " + format_mib(peak_kib) + " up to " +
                   std::to_string(seen / mib) + " MiB, flood of " + format_ms(took));
}

}  // namespace ravelo::bench
