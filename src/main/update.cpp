/*
 * Runs one pass of the main loop. Results of background work are taken in first, then shortcuts
 * may change the recording state, and the window is drawn from what both left behind. The delay
 * until the next frame is worked out after drawing, so it reflects this pass.
 */
#include "main/update.h"

#include <imgui.h>

#include "main/background_actions.h"
#include "main/layout.h"
#include "main/settings_saving.h"
#include "main/shortcut.h"
#include "platform/clock.h"

namespace ravelo {
namespace {

std::optional<std::chrono::milliseconds> recording_for(const AppState& state) {
  if (!state.recording) return std::nullopt;
  const auto now = platform::mono_now();
  const auto started = state.recording->started_at();
  // A start later than `now` gives zero, never a negative duration.
  if (now < started) return std::chrono::milliseconds(0);
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - started);
}

}  // namespace

void update(AppState& state, Frame& frame) {
  // Both, whatever the first one brought.
  const bool delivered = state.runner->deliver() | state.measurer->deliver();
  // A count of 2 toggles twice within this frame.
  for (std::size_t n = shortcut_toggles(frame.input); n > 0; --n) toggle_recording(state);
  watch_background(state);
  draw_main_window(frame.ui, state);
  frame.ui.move_keyboard_focus(tab_steps(frame.input.key_events));
  const RedrawReasons reasons{
      .input_arrived = frame.input_arrived || delivered || !frame.input.key_events.empty(),
      .text_editing = ImGui::GetIO().WantTextInput,
      .recording_for = recording_for(state),
  };
  frame.repaint_after = next_frame_after(state.redraw, reasons);
  save_changed_settings(state, frame);
}

}  // namespace ravelo
