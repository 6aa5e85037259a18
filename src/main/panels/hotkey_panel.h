#pragma once

#include "config/client_config.h"
#include "main/state/app_state.h"
#include "main/toolkit/widgets.h"

namespace ravelo {

// In the top panel: which keys start and stop, and in the warning colour
// a global hotkey that is taken, invalid or unavailable.
void draw_hotkey_hint(Ui& ui, const AppState& state);

// In the advanced settings: the global hotkeys and the countdown.
void draw_hotkey_settings(Ui& ui, ClientConfig& config);

}  // namespace ravelo
