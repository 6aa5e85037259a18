#pragma once

#include <optional>

#include "main/state/app_state.h"
#include "recorder/encoding/calibration_cache.h"
#include "recorder/encoding/video_plan.h"

// The survey of the recording FFmpeg's encoders and the x264 preset
// measurements, as background jobs, and what a start makes of them.
namespace ravelo {

// Once per frame: surveys the configured program when it is new, and
// measures the presets for the chosen level, size and rate when they are
// not known yet and no recording, start or stop is under way (a
// measurement beside a recording would measure the recording too).
void watch_encoders(AppState& state);

// The measurement key of the configured program, screen size and rate;
// nothing while the screen size or the program's identity is unknown.
std::optional<CalibrationKey> calibration_key(const AppState& state);

// What a recording started now would use. A start never waits for the
// survey: without its result (another program, not in yet) it is x264 with
// the level's own preset and the CPU grabber, which every FFmpeg has.
VideoPlan current_video_plan(const AppState& state);

// A start: a measurement under way stops and keeps nothing; it is made
// again once the recording has ended.
void abandon_measurement(AppState& state);

// After a recording that fell behind: its measurement goes, so it is made
// again.
void forget_measurement(AppState& state, const CalibrationKey& key);

}  // namespace ravelo
