#include "main/update.h"

#include "main/layout.h"
#include "main/recording_flow.h"
#include "main/settings_saving.h"
#include "main/shortcut.h"

namespace ravelo {

void update(AppState& state, Frame& frame) {
  for (std::size_t n = shortcut_toggles(frame.input); n > 0; --n) toggle_recording(state);
  update_recording_aids(state, frame.input, platform::mono_now());
  poll_recording(state);
  draw_main_window(frame.ui, state);
  frame.ui.move_keyboard_focus(tab_steps(frame.input.key_events));
  carry_out_requests(state);
  frame.title = window_title(state, platform::mono_now());
  frame.repaint_after = state.aids.countdown_ends ? countdown_repaint_interval : repaint_interval;
  save_changed_settings(state, frame);
}

}  // namespace ravelo
