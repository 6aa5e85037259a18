/*
 * Takes the seconds left from the clock each time it is drawn, and draws nothing when that is 0.
 */
#include "main/panels/countdown_panel.h"

#include <string>

#include "main/state/recording_flow.h"

namespace ravelo {

void draw_countdown(Ui& ui, const AppState& state) {
  const int left = countdown_seconds_left(state, platform::mono_now());
  if (left == 0) return;
  ui.countdown_number(std::to_string(left));
  ui.label("Aufnahme beginnt gleich – Esc oder Stopp bricht ab.");
}

}  // namespace ravelo
