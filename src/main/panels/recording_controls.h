#pragma once

#include "main/state/app_state.h"
#include "main/toolkit/widgets.h"

namespace ravelo {

// The start/stop button and, beside it, the state of the recording. A click
// asks the background to start or stop; while it does, the button says so
// and cannot be clicked.
void draw_recording_controls(Ui& ui, AppState& state);

// "Keine aktive Aufnahme", or the elapsed time and the file's current size.
void draw_recording_status(Ui& ui, const AppState& state);

}  // namespace ravelo
