/*
 * Carries one frame from finished background work to the wish for the next frame. Results and
 * input change the state first, then the window is drawn from it, and what the widgets left behind
 * (open requests, changed settings) is handled after drawing. Most steps share one time, so that
 * they agree on the moment.
 */
#include "main/panels/update.h"

#include <imgui.h>

#include <algorithm>

#include "main/state/background_actions.h"
#include "main/panels/layout.h"
#include "main/state/recording_flow.h"
#include "main/state/settings_saving.h"
#include "main/state/shortcut.h"
#include "platform/clock.h"

namespace ravelo {
namespace {

// Nothing while no session runs. The frame's time may be older than a session started since, which
// counts as 0 ms instead of a negative time.
std::optional<std::chrono::milliseconds> recording_for(const AppState& state, platform::MonoTime now) {
  if (!state.recording) return std::nullopt;
  const auto started = state.recording->started_at();
  if (now < started) return std::chrono::milliseconds(0);
  return std::chrono::duration_cast<std::chrono::milliseconds>(now - started);
}

// An empty wait asks for no frame, so the other one decides; 500 ms and 200 ms give 200 ms.
std::optional<std::chrono::milliseconds> sooner(std::optional<std::chrono::milliseconds> a,
                                                std::optional<std::chrono::milliseconds> b) {
  if (!a || !b) return a ? a : b;
  return std::min(*a, *b);
}

}  // namespace

void update(AppState& state, Frame& frame) {
  // Both, whatever the first one brought.
  const bool delivered = state.runner->deliver() | state.measurer->deliver();
  for (std::size_t n = shortcut_toggles(frame.input); n > 0; --n) toggle_recording(state);
  const platform::MonoTime now = frame.now.value_or(platform::mono_now());
  update_recording_aids(state, frame.input, now);
  watch_background(state);
  take_shown_figures(state, now);
  keep_meters_current(state, platform::mono_now());
  draw_main_window(frame.ui, state);
  frame.ui.move_keyboard_focus(tab_steps(frame.input.key_events));
  // After drawing, because the buttons only leave their request in the state.
  carry_out_requests(state);
  frame.title = window_title(state, now);
  const RedrawReasons reasons{
      .input_arrived = frame.input_arrived || delivered || !frame.input.key_events.empty(),
      .text_editing = ImGui::GetIO().WantTextInput,
      .recording_for = recording_for(state, now),
      .meters_running = meters_running(state.meters),
  };
  frame.repaint_after = sooner(next_frame_after(state.redraw, reasons), aids_repaint_after(state));
  save_changed_settings(state, frame);
}

}  // namespace ravelo
