#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "recorder/sound/level_meter.h"
#include "recorder/sound/sound_levels.h"

namespace ravelo {

struct AppState;
class Ui;

// The meter of one chosen sound source.
struct SourceMeter {
  std::string label;   // shown on the bar and in the warning
  std::string device;  // as given to FFmpeg, without the backend's prefix
  bool system_sound = false;  // the system sound, not the chosen device
  std::optional<LevelMeter> meter;
  std::string failure;  // why the meter ended, if it did
  std::optional<double> db;                // the newest level
  std::optional<platform::MonoTime> seen;  // when it was measured
  SilenceWatch watch{platform::MonoTime{}};
};

struct LevelMeters {
  bool enabled = false;  // the program turns them on; headless tests leave them off
  std::string started_for;  // program and sources of the running helpers
  std::vector<SourceMeter> sources;
  bool watching = false;  // a recording runs and its sources are watched
};

// The sources the settings choose, with their labels ("Systemton", the
// device's name); none for "Kein Ton".
std::vector<SourceMeter> chosen_sources(const AppState& state);

// Starts, restarts or stops the helper FFmpegs so that they measure the
// chosen sources while no recording runs, takes their newest levels (or the
// recording's own, while it runs), and restarts the silence watch when a
// recording starts. A helper that ended stays ended (with its last
// line as the failure) until the choice changes. They run only for a
// program whose device listing answered. Starting and ending the helpers is
// the background runner's work.
void keep_meters_current(AppState& state, platform::MonoTime now);

// A bar is live: its level may change with the next reading.
bool meters_running(const LevelMeters& meters);

// "Von „Mikrofon“ kommt seit 10 s kein Ton." for each watched source that is
// silent now.
std::vector<std::string> silence_warnings(const LevelMeters& meters, platform::MonoTime now);

// How wide a bar is beside its source's list (points).
inline constexpr float level_bar_width = 110;
// On the row of a source's list: its bar with the level ("-21 dB",
// "still"), when it is measured.
void draw_level_bar(Ui& ui, const LevelMeters& meters, bool system_sound);
// The room that bar takes on the row: its width, or 0 without one.
float level_bar_room(const LevelMeters& meters, bool system_sound);

}  // namespace ravelo
