/*
 * Runs a level meter for each chosen sound source and turns the readings into bars and silence
 * warnings. keep_meters_current compares a key of program and devices with the one the meters were
 * started for, restarts them all when it differs, and then copies new readings into the sources.
 * silence_warnings and draw_level_meters only read what that call left in LevelMeters.
 */
#include "main/level_meters.h"

#include <cmath>

#include "main/app_state.h"
#include "main/widgets.h"
#include "platform/text.h"
#include "recorder/capture_backend.h"
#include "recorder/capture_choice.h"

namespace ravelo {
namespace {

// The program "ffmpeg" with the devices "a" and "b" gives "ffmpeg\na\nb". The line breaks keep
// "ab", "c" apart from "a", "bc".
std::string key_of(const AppState& state, const std::vector<SourceMeter>& sources) {
  std::string key(text::trim_whitespace(state.config.ffmpeg_path));
  for (const SourceMeter& s : sources) key += '\n' + s.device;
  return key;
}

std::string bar_caption(const SourceMeter& source) {
  if (!source.failure.empty()) return source.label + ": keine Messung";
  if (!source.db) return source.label;
  // The finite check has to come before lround, which has no defined result for infinity. A
  // reading of -23.6 becomes "-24 dB".
  if (!std::isfinite(*source.db) || *source.db <= silence_db) return source.label + ": still";
  return source.label + ": " + std::to_string(static_cast<int>(std::lround(*source.db))) + " dB";
}

}  // namespace

std::vector<SourceMeter> chosen_sources(const AppState& state) {
  const CaptureBackend backend = current_capture_backend();
  const SoundChoice choice = sound_choice(state.config, backend, true);
  std::vector<SourceMeter> sources;
  const auto add = [&sources](std::string label, std::string device) {
    SourceMeter source;
    source.label = std::move(label);
    source.device = std::move(device);
    sources.push_back(std::move(source));
  };
  switch (choice.mode) {
    case SoundMode::none: break;
    case SoundMode::device: add("Audioquelle", choice.device); break;
    case SoundMode::system_and_device:
      add("Systemton", choice.system_device);
      add("Mikrofon", choice.device);
      break;
  }
  return sources;
}

void keep_meters_current(AppState& state, platform::MonoTime now) {
  LevelMeters& meters = state.meters;
  if (!meters.enabled) return;
  const bool recording = state.recording.has_value();
  std::vector<SourceMeter> wanted = chosen_sources(state);
  // Where the sound cannot be shared, the meters give way to the recording: the empty list changes
  // the key and so ends them. They start again once the recording is over.
  if (recording && !current_capture_backend().sound_shared) wanted.clear();
  const std::string key = key_of(state, wanted);
  if (key != meters.started_for) {
    meters.sources.clear();  // ends the old helpers
    // Stored even if a meter fails to start below, so a failing source is not tried again on each
    // call but only when the key changes.
    meters.started_for = key;
    const CaptureBackend backend = current_capture_backend();
    const std::string program(text::trim_whitespace(state.config.ffmpeg_path));
    for (SourceMeter& source : wanted) {
      auto meter = LevelMeter::start(program, level_meter_arguments(backend, source.device));
      if (meter) {
        source.meter.emplace(std::move(*meter));
      } else {
        source.failure = meter.error().full_text();
      }
    }
    meters.sources = std::move(wanted);
    // Makes the loop below give the new sources a fresh SilenceWatch if a recording is running.
    meters.watching = false;
  }
  for (SourceMeter& source : meters.sources) {
    // Only on the first pass of a recording or after a restart; a new watch on each call would
    // never reach the warning time.
    if (recording && !meters.watching) source.watch = SilenceWatch(now);
    if (!source.meter) continue;
    // latest() may return the same reading again, so its time decides whether it is new.
    if (auto reading = source.meter->latest(); reading && reading->at != source.seen) {
      source.db = reading->db;
      source.seen = reading->at;
      source.watch.observe(reading->db, reading->at);
    }
    if (source.meter->ended()) {
      // The last line has to be read before the reset below destroys the meter.
      source.failure = source.meter->last_line();
      if (source.failure.empty()) source.failure = "Pegelmessung beendet";
      source.meter.reset();
    }
  }
  meters.watching = recording;
}

std::vector<std::string> silence_warnings(const LevelMeters& meters, platform::MonoTime now) {
  std::vector<std::string> warnings;
  if (!meters.watching) return warnings;
  for (const SourceMeter& source : meters.sources) {
    // A failed meter delivers no readings, so its silence says nothing about the sound.
    if (source.failure.empty() && source.watch.silent(now)) {
      warnings.push_back("Von „" + source.label + "“ kommt seit " +
                         std::to_string(silence_warning_after.count()) + " s kein Ton.");
    }
  }
  return warnings;
}

void draw_level_meters(Ui& ui, const LevelMeters& meters) {
  if (meters.sources.empty()) return;
  ui.row_label("Pegel:");
  bool first = true;
  for (const SourceMeter& source : meters.sources) {
    if (!first) ui.same_line();
    first = false;
    // The last level stays in `db` after a failure, so the failure is checked as well to empty the
    // bar.
    const float fraction = source.db && source.failure.empty() ? meter_fraction(*source.db) : 0;
    ui.level_bar(bar_caption(source), fraction, 300);
  }
}

}  // namespace ravelo
