#pragma once

#include "config/client_config.h"
#include "main/state/app_state.h"
#include "main/toolkit/widgets.h"

namespace ravelo {

// In the top panel: which keys start and stop, and in the warning colour
// a global hotkey that is taken, invalid or unavailable.
void draw_hotkey_hint(Ui& ui, const AppState& state);

inline constexpr const char* hotkey_clash_note =
    "Pause und Start/Stopp haben dieselbe Tastenkombination – die Pause hat kein Tastenkürzel.";

// In the advanced settings: the global hotkeys (and beside them a pause
// key that is the start/stop key, which is not bound) and the countdown.
void draw_hotkey_settings(Ui& ui, ClientConfig& config);

}  // namespace ravelo
