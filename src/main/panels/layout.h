#pragma once

#include "main/state/app_state.h"
#include "main/toolkit/widgets.h"

namespace ravelo {

// The whole window: the top panel with the shortcut hint, then the central
// area with the recording controls, the settings, the collapsible advanced
// section, the status message and the last saved file.
void draw_main_window(Ui& ui, AppState& state);

}  // namespace ravelo
