/*
 * Keeps an FFmpeg level helper for each chosen sound source and turns the readings into bars and
 * silence warnings. keep_meters_current compares the wanted sources with started_for; on a
 * difference it puts the new list in place and leaves ending the old helpers and starting the new
 * ones to the background runner. The runner's result goes through take_started, which fits the
 * helpers into the list. The drawing and warning functions only read LevelMeters.
 */
#include "main/state/level_meters.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "main/state/app_state.h"
#include "main/state/settings_request.h"
#include "main/toolkit/widgets.h"
#include "platform/text.h"
#include "recorder/ffmpeg/capture_backend.h"
#include "recorder/capture/capture_choice.h"

namespace ravelo {
namespace {

// Program first, then a line per device: "ffmpeg" with "a" and "b" gives "ffmpeg\na\nb". Another
// order of devices restarts the helpers, another label alone does not.
std::string key_of(const AppState& state, const std::vector<SourceMeter>& sources) {
  std::string key = ffmpeg_program(state.config);
  for (const SourceMeter& s : sources) key += '\n' + s.device;
  return key;
}

// The first case that fits wins, so a failure hides an older level. Infinity is caught before
// lround, which needs a finite value; -20.6 becomes "-21 dB".
std::string bar_caption(const SourceMeter& source) {
  if (!source.failure.empty()) return "keine Messung";
  if (!source.db) return "…";
  if (!std::isfinite(*source.db) || *source.db <= silence_db) return "still";
  return std::to_string(static_cast<int>(std::lround(*source.db))) + " dB";
}

// Ending a helper waits for its FFmpeg to go: the runner does that, so the
// frame never waits.
template <class Owned>
void end_off_the_frame(AppState& state, Owned owned) {
  // Moving into a local of the inner block destroys the helpers within the job itself, not
  // whenever the runner lets go of the closure.
  state.runner->submit([owned = std::move(owned)]() mutable -> BackgroundRunner::Result {
    { Owned ending = std::move(owned); }
    return {};
  });
}

void take_started(AppState& state, const std::string& key, std::vector<Result<LevelMeter>> started) {
  LevelMeters& meters = state.meters;
  // The job's key and count must still match the list: the loop below pairs helpers and sources by
  // position alone.
  if (meters.started_for != key || meters.sources.size() != started.size()) {
    end_off_the_frame(state, std::move(started));  // the choice changed meanwhile
    return;
  }
  for (std::size_t i = 0; i < started.size(); ++i) {
    if (started[i]) {
      meters.sources[i].meter.emplace(std::move(*started[i]));
    } else {
      meters.sources[i].failure = started[i].error().full_text();
    }
  }
}

// The bars of `wanted` show at once; their helpers start in the background,
// after the old ones have ended (the runner keeps the order, so a device
// that has one reader only is free again first).
void replace_helpers(AppState& state, std::vector<SourceMeter> wanted) {
  end_off_the_frame(state, std::exchange(state.meters.sources, std::move(wanted)));
  if (state.meters.sources.empty()) return;
  std::vector<std::string> devices;
  for (const SourceMeter& source : state.meters.sources) devices.push_back(source.device);
  // Key, devices and program are copied now, so the job itself does not read the state; only the
  // closure it returns does.
  state.runner->submit([&state, key = state.meters.started_for, devices = std::move(devices),
                        program = ffmpeg_program(state.config)]()
                           -> BackgroundRunner::Result {
    const CaptureBackend backend = current_capture_backend();
    std::vector<Result<LevelMeter>> started;
    for (const std::string& device : devices) {
      started.push_back(LevelMeter::start(program, level_meter_arguments(backend, device)));
    }
    return [&state, key, started = std::move(started)]() mutable {
      take_started(state, key, std::move(started));
    };
  });
}

}  // namespace

// No mode adds two sources with the same system_sound flag, so the bar functions can find a source
// by that flag.
std::vector<SourceMeter> chosen_sources(const AppState& state) {
  const CaptureBackend backend = current_capture_backend();
  const SoundChoice choice = sound_choice(state.config, backend);
  std::vector<SourceMeter> sources;
  const auto add = [&sources](std::string label, std::string device, bool system_sound) {
    SourceMeter source;
    source.label = std::move(label);
    source.device = std::move(device);
    source.system_sound = system_sound;
    sources.push_back(std::move(source));
  };
  switch (choice.mode) {
    case SoundMode::none: break;
    case SoundMode::device: add("Audioquelle", choice.device, false); break;
    case SoundMode::system_and_device:
      add("Systemton", choice.system_device, true);
      add("Mikrofon", choice.device, false);
      break;
  }
  return sources;
}

void keep_meters_current(AppState& state, platform::MonoTime now) {
  LevelMeters& meters = state.meters;
  if (!meters.enabled) return;
  const bool recording = state.recording.has_value();
  std::vector<SourceMeter> wanted = chosen_sources(state);
  // From the start on, where a device may have one reader only.
  if ((recording || state.starting) && !current_capture_backend().sound_shared) wanted.clear();
  if (state.answered_program != ffmpeg_program(state.config)) wanted.clear();
  const std::string key = key_of(state, wanted);
  if (key != meters.started_for) {
    // Set before the call, because replace_helpers takes its key from started_for.
    meters.started_for = key;
    replace_helpers(state, std::move(wanted));
    // The new sources carry a default watch; this makes the loop below start theirs at `now` if a
    // recording is running.
    meters.watching = false;
  }
  for (SourceMeter& source : meters.sources) {
    if (recording && !meters.watching) source.watch = SilenceWatch(now);
    if (!source.meter) continue;
    // The same reading can come back on several frames; its time tells whether the watch has seen
    // it.
    if (auto reading = source.meter->latest(); reading && reading->at != source.seen) {
      source.db = reading->db;
      source.seen = reading->at;
      source.watch.observe(reading->db, reading->at);
    }
    if (source.meter->ended()) {
      source.failure = source.meter->last_line();
      // The text must not stay empty: a non-empty failure is what marks the source as ended for
      // the bar, the warnings and meters_running.
      if (source.failure.empty()) source.failure = "Pegelmessung beendet";
      end_off_the_frame(state, std::exchange(source.meter, std::nullopt));
    }
  }
  // Set after the loop, which needs the previous frame's value to notice that a recording has just
  // begun.
  meters.watching = recording;
}

// A source whose helper is still starting counts as live too; an empty list does not.
bool meters_running(const LevelMeters& meters) {
  return std::ranges::any_of(meters.sources, [](const SourceMeter& s) { return s.failure.empty(); });
}

std::vector<std::string> silence_warnings(const LevelMeters& meters, platform::MonoTime now) {
  std::vector<std::string> warnings;
  if (!meters.watching) return warnings;
  for (const SourceMeter& source : meters.sources) {
    if (source.failure.empty() && source.watch.silent(now)) {
      warnings.push_back("Von „" + source.label + "“ kommt seit " +
                         std::to_string(silence_warning_after.count()) + " s kein Ton.");
    }
  }
  return warnings;
}

float level_bar_room(const LevelMeters& meters, bool system_sound) {
  return std::ranges::find(meters.sources, system_sound, &SourceMeter::system_sound) ==
                 meters.sources.end()
             ? 0
             : level_bar_width;
}

void draw_level_bar(Ui& ui, const LevelMeters& meters, bool system_sound) {
  const auto source = std::ranges::find(meters.sources, system_sound, &SourceMeter::system_sound);
  if (source == meters.sources.end()) return;
  ui.same_line();
  // A failed source keeps its last level in db, so the failure is checked as well and empties the
  // bar.
  const float fraction = source->db && source->failure.empty() ? meter_fraction(*source->db) : 0;
  ui.level_bar(bar_caption(*source), fraction, level_bar_width);
}

}  // namespace ravelo
