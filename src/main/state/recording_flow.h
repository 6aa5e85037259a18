#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "main/state/app_state.h"
#include "main/toolkit/frame_input.h"
#include "platform/clock.h"

// The steps of the frame around the session operations: the global
// hotkeys, the countdown, the health of the recording, the list of recent
// recordings, and the requests the drawing leaves behind.
namespace ravelo {

inline constexpr std::chrono::milliseconds countdown_repaint_interval{100};

// Opens the receiver of the global hotkeys (the window's program only; the
// headless tests have none) and binds the configured ones. `wake` ends the
// frame loop's wait when a hotkey may have been pressed.
void open_global_hotkeys(AppState& state, std::function<void()> wake = {});

// The start/stop action of the button, Ctrl+R and the global hotkey: stops
// a recording, cancels a countdown, or starts the countdown or the recording
// (in the background); nothing while a start or a stop is under way.
void toggle_recording(AppState& state);

// Before drawing: hotkey presses, Esc during a countdown, the countdown's
// end, the health of the running recording, and the recent list (at start,
// after each recording, when the folder changes, and every few seconds so
// that a file that is gone drops out).
void update_recording_aids(AppState& state, const FrameInput& input, platform::MonoTime now);

// Takes the file's size and the health figures for the frames of the
// elapsed second now shown (after the size is read); cleared without a
// recording.
void take_shown_figures(AppState& state, platform::MonoTime now);

// After drawing: opens what a button asked for.
void carry_out_requests(AppState& state);

// When the countdown needs the next frame; nothing when it does not run.
std::optional<std::chrono::milliseconds> aids_repaint_after(const AppState& state);

// The recording's time so far without its pauses, in whole seconds; 0
// without a recording.
std::uint64_t shown_elapsed_seconds(const AppState& state, platform::MonoTime now);

// Whole seconds left of the countdown (at least 1 while it runs), 0 without one.
int countdown_seconds_left(const AppState& state, platform::MonoTime now);

// "Ravelo", "Ravelo – Aufnahme 00:01:23" (with " – kommt nicht mit" while
// the recording falls behind, " – Pausiert" while paused),
// "Ravelo – Wird gespeichert…" or "Ravelo – Start in 3".
std::string window_title(const AppState& state, platform::MonoTime now);

}  // namespace ravelo
