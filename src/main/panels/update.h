#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "main/state/app_state.h"
#include "main/state/frame.h"

namespace ravelo {

// One frame: the results of background work, the Ctrl+R shortcut, the
// global hotkeys, the countdown, the watch over a running recording, the
// window, and the request for the next frame. Runs between the toolkit's
// new-frame and render calls; never waits.
void update(AppState& state, Frame& frame);

}  // namespace ravelo
