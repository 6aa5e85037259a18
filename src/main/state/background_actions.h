#pragma once

#include "main/state/app_state.h"

// What the shortcut, the buttons and the frame update ask of the background
// runner. Each returns at once; the outcome arrives with a later frame.
namespace ravelo {

// Starts at once (the countdown and the start/stop toggle are in
// recording_flow.h); waits for a running device listing first.
void request_start(AppState& state);
// While paused, the pieces are joined.
void request_stop(AppState& state);
// Pauses a running recording, resumes a paused one; nothing otherwise.
void toggle_pause(AppState& state);

enum class ListingUse {
  startup,    // the chosen device stays as configured (or the first, when none was)
  redetect,   // "Neu erkennen": the chosen device stays only while it is listed
};
void request_device_listing(AppState& state, ListingUse use);

// What a fresh listing does to the state. A failed or empty one changes
// neither the list nor the chosen device.
void take_listing(AppState& state, const Result<std::vector<AudioDevice>>& listed, ListingUse use);

// Once per frame: the first listing, FFmpeg ending by itself, the file size.
void watch_background(AppState& state);

// When the window closes: a running recording is stopped the normal way, so
// the runner finishes it while the program ends.
void finish_at_exit(AppState& state);

}  // namespace ravelo
