#include "main/update.h"

#include "main/layout.h"
#include "main/settings_saving.h"
#include "main/shortcut.h"

namespace ravelo {

void update(AppState& state, Frame& frame) {
  for (std::size_t n = shortcut_toggles(frame.input); n > 0; --n) {
    if (state.recording) {
      stop_recording(state);
    } else {
      start_recording(state);
    }
  }
  poll_recording(state);
  draw_main_window(frame.ui, state);
  frame.ui.move_keyboard_focus(tab_steps(frame.input.key_events));
  frame.repaint_after = repaint_interval;
  save_changed_settings(state, frame);
}

}  // namespace ravelo
