#include "first_data_bench.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "config/client_config.h"
#include "main/state/app_state.h"
#include "main/state/background_actions.h"
#include "main/state/recording_flow.h"
#include "main/state/settings_request.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "recorder/capture/capture_command.h"

namespace ravelo::bench {
namespace {

constexpr int first_data_rounds = 6;
constexpr int give_up_after_ms = 10000;

// Polls the folder every 2 ms until a file in it holds data; `idle` runs in
// between (the frame's delivery of background results).
Millis until_data_in(const std::string& folder, platform::MonoTime since,
                     const std::function<void()>& idle) {
  for (;;) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      if (entry.is_regular_file(ec) && entry.file_size(ec) > 0) return platform::mono_now() - since;
    }
    if (platform::mono_now() - since > std::chrono::milliseconds(give_up_after_ms)) {
      give_up("no data in " + folder);
    }
    idle();
    platform::sleep_ms(2);
  }
}

Millis direct_first_data(const ClientConfig& config) {
  const CaptureCommand command = capture_command(recording_request(config), platform::unix_seconds_now());
  platform::SpawnOptions options;
  options.in = platform::Stdio::piped;
  options.out = platform::Stdio::null;
  options.err = platform::Stdio::null;
  const auto started = platform::mono_now();
  auto child = platform::Child::spawn(command.program, command.arguments, options);
  if (!child) give_up("cannot start " + command.program + ": " + child.error().full_text());
  const Millis took = until_data_in(config.output_dir, started, [] {});
  platform::PipeEnd in = child->take_stdin();
  (void)in.write_all("q");
  (void)child->wait();
  return took;
}

Millis shortcut_first_data(AppState& state) {
  const auto started = platform::mono_now();
  toggle_recording(state);  // what Ctrl+R does in the frame
  const Millis took =
      until_data_in(state.config.output_dir, started, [&state] { state.runner->deliver(); });
  // The recording is there once the frame has taken it.
  for (int i = 0; i < 5000 && !state.recording; ++i) {
    state.runner->deliver();
    platform::sleep_ms(2);
  }
  toggle_recording(state);
  if (!state.runner->wait_idle(std::chrono::seconds(20))) give_up("the stop did not end");
  state.runner->deliver();
  if (!state.status.starts_with("Aufnahme gespeichert: ")) give_up("stop failed: " + state.status);
  return took;
}

std::string fresh_folder(const std::string& base, const std::string& name, int round) {
  const std::string folder = platform::join_path(base, name + "-" + std::to_string(round));
  if (!platform::create_directories(folder)) give_up("cannot create " + folder);
  return folder;
}

}  // namespace

void bench_first_data(const std::string& work_dir) {
  ClientConfig config;
  config.ffmpeg_path = "ffmpeg";
  config.fps = 60;
  config.quality = "Mittel";
  const auto sink = platform::get_env("RAVELO_TEST_SINK");
  config.audio_input = sink ? *sink + ".monitor" : "default";

  // As in the window: the first frame lists the devices and probes FFmpeg.
  AppState state;
  state.config = config;
  request_device_listing(state, ListingUse::startup);
  if (!state.runner->wait_idle(std::chrono::seconds(20))) give_up("the listing did not end");
  state.runner->deliver();
  state.config.audio_input = config.audio_input;

  // Without sound the figure is the window's own delay. With sound the
  // sound server's first delivery comes into it, whose moment depends on
  // where its own cycle stands: the order alternates so that neither side
  // always meets the same point of it.
  for (const char* sound : {"none", "device"}) {
    config.sound = state.config.sound = sound;
    std::vector<Millis> shortcut, direct;
    for (int round = 0; round < first_data_rounds; ++round) {
      const std::string tag = std::string("-") + sound;
      const auto run_direct = [&] {
        config.output_dir = fresh_folder(work_dir, "first-data-direct" + tag, round);
        direct.push_back(direct_first_data(config));
      };
      const auto run_shortcut = [&] {
        state.config.output_dir = fresh_folder(work_dir, "first-data-shortcut" + tag, round);
        shortcut.push_back(shortcut_first_data(state));
      };
      if (round % 2 == 0) {
        run_direct();
        run_shortcut();
      } else {
        run_shortcut();
        run_direct();
      }
    }
    // The two of a round run one after the other: their difference is the
    // window's delay, the round's medians also differ by the sound
    // server's cycle.
    std::vector<Millis> later;
    for (std::size_t i = 0; i < shortcut.size(); ++i) later.push_back(shortcut[i] - direct[i]);
    const Millis ours = median(shortcut), reference = median(direct);
    print_figure(std::string("Ctrl+R to first data, ") + (sound == std::string("none") ? "no sound" : "sound"),
                 ours / reference, "FFmpeg started directly",
                 "shortcut " + format_ms(ours) + ", direct " + format_ms(reference) +
                     " (medians of " + std::to_string(first_data_rounds) + "); later by " + format_ms(median(later)) +
                     ", the median of the first_data_rounds' differences");
  }
}

}  // namespace ravelo::bench
