#pragma once

#include "main/app_state.h"
#include "main/widgets.h"

namespace ravelo {

// Below the settings: the status message, a warning for each recorded
// source that has been silent for a while, the last saved file and, behind
// a failure, the collapsed "Details" with FFmpeg's whole log.
void draw_status(Ui& ui, const AppState& state);

}  // namespace ravelo
