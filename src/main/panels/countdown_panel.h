#pragma once

#include "main/state/app_state.h"
#include "main/toolkit/widgets.h"

namespace ravelo {

// During the countdown before a start: the seconds left, large, and how to
// cancel.
void draw_countdown(Ui& ui, const AppState& state);

}  // namespace ravelo
