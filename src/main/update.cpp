#include "main/update.h"

#include "main/layout.h"
#include "main/settings_saving.h"
#include "main/shortcut.h"

namespace ravelo {

void update(AppState& state, Frame& frame) {
  if (shortcut_toggles(frame.input)) {
    if (state.recording) {
      stop_recording(state);
    } else {
      start_recording(state);
    }
  }
  poll_recording(state);
  draw_main_window(frame.ui, state);
  frame.repaint_after = repaint_interval;
  save_changed_settings(state, frame);
}

}  // namespace ravelo
