#pragma once

#include "main/state/app_state.h"

namespace ravelo::bench {

// What the window does for its first frame, without a window: a toolkit
// context with the text styles and their font atlas, then one frame of
// `update` on `state`.
void run_first_frame(AppState& state);

}  // namespace ravelo::bench
