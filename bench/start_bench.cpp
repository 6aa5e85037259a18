/*
 * Times building the application state and drawing the first frame, with and without a saved
 * configuration, against a single device listing. Each round takes one sample of all three, so a
 * change in the machine's load during the run touches them alike. The configuration file is the
 * state shared between the steps: it is written before one start and removed before the other.
 */
#include "start_bench.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "config/client_config.h"
#include "config/config_storage.h"
#include "headless_frame.h"
#include "main/state/app_state.h"
#include "recorder/sound/audio_devices.h"

namespace ravelo::bench {
namespace {

constexpr int start_rounds = 5;

struct StartTimes {
  Millis state;
  Millis frame;
  Millis total() const { return state + frame; }
};

// build_app_state and the first frame, once.
StartTimes time_start() {
  // An optional lets the state be built inside one timing and outlive it for the next.
  std::optional<AppState> state;
  StartTimes times;
  times.state = time_once([&] { state.emplace(build_app_state()); });
  times.frame = time_once([&] { run_first_frame(*state); });
  // Checked after both timings, so the check costs nothing in the figures and a start without
  // devices does not count as a fast one.
  if (state->status != "Bereit" || state->audio_devices.empty())
    give_up("start gave no usable state");
  return times;
}

// The round with the median total.
StartTimes median_start(std::vector<StartTimes> samples) {
  // Whole rounds are sorted by their total, so the two printed parts come from the same round and
  // add up to the total used. With totals of 90, 100, 110, 120 and 300 ms, index 5 / 2 = 2 picks
  // 110.
  std::ranges::sort(samples, {}, &StartTimes::total);
  return samples[samples.size() / 2];
}

void print_start(std::string_view name, const StartTimes& start, Millis listing) {
  print_figure(name, start.total() / listing, "one device listing",
               "build_app_state " + format_ms(start.state) + " + first frame " +
                   format_ms(start.frame) + ", listing " + format_ms(listing) + ", medians of " +
                   std::to_string(start_rounds));
}

}  // namespace

// Leaves no configuration file behind, since the last round removes it.
void bench_start() {
  // The first FFmpeg run of all loads its libraries from disk.
  (void)list_audio_devices("ffmpeg");
  ClientConfig saved = default_config();
  if (!save_config(saved)) give_up("cannot save the configuration");

  std::vector<Millis> listing;
  std::vector<StartTimes> with_file, without_file;
  for (int round = 0; round < start_rounds; ++round) {
    listing.push_back(time_once([] { (void)list_audio_devices("ffmpeg"); }));
    // The round before removed the file, so it has to be written again, outside the timing.
    if (!save_config(saved)) give_up("cannot save the configuration");
    with_file.push_back(time_start());
    std::remove(config_path().c_str());
    without_file.push_back(time_start());
  }
  const Millis reference = median(listing);
  print_start("Start, saved configuration", median_start(with_file), reference);
  print_start("Start, no configuration file", median_start(without_file), reference);
}

}  // namespace ravelo::bench
