#pragma once

#include "main/state/app_state.h"
#include "main/toolkit/widgets.h"

namespace ravelo {

// Below the settings: the status message, a warning for each recorded
// source that has been silent for a while, and the last saved file.
void draw_status(Ui& ui, const AppState& state);
// Behind a failure, the collapsed "Details" with FFmpeg's whole log; its box
// takes the room that is left.
void draw_status_details(Ui& ui, const AppState& state);

}  // namespace ravelo
