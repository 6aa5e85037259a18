#pragma once

#include "main/app_state.h"
#include "main/widgets.h"

namespace ravelo {

// Below the settings: the status message, the last saved file and, behind
// a failure, the collapsed "Details" with FFmpeg's whole log.
void draw_status(Ui& ui, const AppState& state);

}  // namespace ravelo
