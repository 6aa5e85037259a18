/*
 * Measures how long ending a recording takes through the session, relative to FFmpeg's own time
 * from "q" to exit. For each configuration, bench_one alternates a direct FFmpeg run with a
 * session run of the same recording time and prints the ratio of the medians. bench_stop does this
 * first with the fake program, steered through environment variables, then with the real one for a
 * short and a long recording. Any run that fails ends in give_up instead of entering the figures.
 */
#include "stop_bench.h"

#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "config/client_config.h"
#include "main/state/settings_request.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "recorder/capture/capture_command.h"
#include "recorder/session/session.h"
#include "session_steps.h"

namespace ravelo::bench {
namespace {

constexpr int stop_rounds = 3;
// The label passed to bench_one for the fake run spells this value out as "500 ms"; change both
// together.
constexpr int fake_finish_ms = 500;

// FFmpeg run directly with the recording's command line (and no guardian
// process in between): the time from "q" to its exit.
Millis direct_q_to_exit(const ClientConfig& config, int record_ms) {
  const CaptureCommand command = capture_command(recording_request(config), platform::unix_seconds_now());
  platform::SpawnOptions options;
  options.in = platform::Stdio::piped;
  // Nobody reads the child's output here, and a pipe left unread could fill up and block it.
  options.out = platform::Stdio::null;
  options.err = platform::Stdio::null;
  auto child = platform::Child::spawn(command.program, command.arguments, options);
  if (!child) give_up("cannot start " + command.program + ": " + child.error().full_text());
  platform::PipeEnd in = child->take_stdin();
  platform::sleep_ms(record_ms);
  // Declared outside the timed lambda so the check below can see it; wait() replaces the 0.
  Result<int> exit_code = 0;
  const Millis took = time_once([&] {
    (void)in.write_all("q");
    exit_code = child->wait();
  });
  if (!exit_code || *exit_code != 0) give_up(command.program + " did not finish cleanly on \"q\"");
  return took;
}

// The same through the session, polled as the frames do.
Millis session_stop(const ClientConfig& config, int record_ms) {
  std::optional<RecordingSession> recording;
  std::optional<std::string> last_file;
  std::string status;
  start_recording(recording, config, status);
  // Counts only the sleeps, in steps of 250 ms: 1000 gives four, 1100 would give five (1250 ms).
  // The first pass also catches a start that left no recording, before any sleep.
  for (int waited = 0; waited < record_ms; waited += 250) {
    if (!recording) give_up("the recording ended by itself: " + status);
    platform::sleep_ms(250);
    poll_recording(recording, status, last_file);
  }
  const Millis took = time_once([&] { stop_recording(recording, status, last_file); });
  // Success shows only in the status text, so this prefix must match the session's message
  // exactly.
  if (!status.starts_with("Aufnahme gespeichert: ")) give_up("stop failed: " + status);
  return took;
}

void bench_one(std::string_view name, const ClientConfig& config, int record_ms) {
  ClientConfig direct = config;
  // A subfolder of its own keeps the reference recordings apart from the session's.
  direct.output_dir = platform::join_path(config.output_dir, "direct");
  if (!platform::create_directories(direct.output_dir))
    give_up("cannot create " + direct.output_dir);
  std::vector<Millis> stops, references;
  for (int round = 0; round < stop_rounds; ++round) {
    references.push_back(direct_q_to_exit(direct, record_ms));
    stops.push_back(session_stop(config, record_ms));
  }
  const Millis stop = median(stops), reference = median(references);
  // A ratio of 1.2 means 600 ms against a reference of 500 ms.
  print_figure(name, stop / reference, "FFmpeg from \"q\" to exit",
               "stop_recording " + format_ms(stop) + ", \"q\" to exit " + format_ms(reference) +
                   ", medians of " + std::to_string(stop_rounds));
}

}  // namespace

void bench_stop(const std::string& work_dir) {
  ClientConfig config;
  config.fps = 60;
  config.quality = "Mittel";

  config.ffmpeg_path = platform::join_path(platform::executable_dir(), "fake_ffmpeg");
  config.output_dir = platform::join_path(work_dir, "stop-fake");
  config.audio_input = "default";
  // Set before bench_one, since child processes take over the environment as it is when they
  // start.
  platform::set_env("FAKE_FFMPEG_MODE", "record");
  platform::set_env("FAKE_FFMPEG_FINISH_MS", std::to_string(fake_finish_ms));
  // Recordings that play, so that the stop saves them (with the fake's
  // instant finishing copy).
  const std::string fixtures = platform::join_path(platform::executable_dir(), "mp4_fixtures");
  platform::set_env("FAKE_FFMPEG_RECORD_FROM", platform::join_path(fixtures, "fragmented.mp4"));
  platform::set_env("FAKE_FFMPEG_COPY_FROM", platform::join_path(fixtures, "faststart.mp4"));
  bench_one("Stop latency, fake FFmpeg (500 ms)", config, 1000);
  // Names each variable set above, so that none reaches the real FFmpeg runs below.
  for (const char* name : {"FAKE_FFMPEG_MODE", "FAKE_FFMPEG_FINISH_MS", "FAKE_FFMPEG_RECORD_FROM",
                           "FAKE_FFMPEG_COPY_FROM"}) {
    platform::unset_env(name);
  }

  config.ffmpeg_path = "ffmpeg";
  config.output_dir = platform::join_path(work_dir, "stop-real");
  const auto sink = platform::get_env("RAVELO_TEST_SINK");
  config.audio_input = sink ? *sink + ".monitor" : "default";
  bench_one("Stop latency, real FFmpeg", config, 3000);
  // Long enough for a copy to show (0.9 s here before the in-place finish).
  bench_one("Stop latency, real FFmpeg, 24 s", config, 24000);
}

}  // namespace ravelo::bench
