#pragma once

#include <chrono>

#include "main/state/app_state.h"
#include "main/state/frame.h"

namespace ravelo {

// Saves the settings soon after they change (see SaveDebounce); a failure
// goes to the status. Runs after the frame has taken its edits, and asks
// for the next frame in time for a waiting save.
void save_changed_settings(AppState& state, Frame& frame,
                           SaveDebounce::Clock::time_point now = SaveDebounce::Clock::now());

// At the end of the run: a change still waiting is saved now.
void save_waiting_settings(AppState& state);

}  // namespace ravelo
