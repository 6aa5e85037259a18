#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "main/state/app_state.h"
#include "main/state/background_actions.h"
#include "main/state/recording_flow.h"
#include "main/window/region_overlay.h"
#include "main/state/settings_saving.h"
#include "main/panels/update.h"
#include "main/toolkit/item_log.h"
#include "main/toolkit/widgets.h"
#include "main/window/window.h"
#include "platform/console_events.h"
#include "recorder/capture/capture_area.h"
#include "platform/start_failure.h"

namespace ravelo {
namespace {

constexpr WindowOptions main_window{
    .title = "Ravelo", .width = 820, .height = 620, .min_width = 680, .min_height = 520};

// Draws a frame only when asked to: after an event, or when the last frame
// asked for one after a delay (a second of recording, settling after input).
void run_frames(Window& window, AppState& state) {
  std::string title = main_window.title;
  bool woken_by_event = true;  // the first frame
  // Collected only for the end-to-end checks' item log.
  std::optional<ItemLog> item_log = ItemLog::from_environment();
  std::vector<DrawnItem> drawn;
  while (!window.close_requested() && !platform::console_end_requested()) {
    const FrameInput input = window.take_input();
    window.begin_frame();
    state.monitors = window.monitors();
    drawn.clear();
    Ui ui(window.text_styles(), item_log ? &drawn : nullptr);
    Frame frame{input, ui, std::nullopt, woken_by_event, title};
    update(state, frame);
    window.end_frame();
    // A failed write is tried again with the next change; the window goes on.
    if (item_log) (void)item_log->record_frame(drawn);
    if (frame.title != title) {
      title = frame.title;
      window.set_title(title);
    }
    if (state.region_pick_requested) {
      // The overlay runs its own loop until the drag ends or Esc; the next
      // frame follows at once and shows the region taken.
      state.region_pick_requested = false;
      if (const auto desktop = monitors_bounds(state.monitors)) {
        if (const auto region = pick_region(*desktop)) {
          state.config.capture_region = format_screen_rect(*region);
        }
      }
      woken_by_event = true;
      continue;
    }
    woken_by_event = window.wait(frame.repaint_after);
  }
}

}  // namespace
}  // namespace ravelo

// Arguments are ignored.
int main() {
  auto window = ravelo::Window::open(ravelo::main_window);
  if (!window) {
    ravelo::platform::report_start_failure("Ravelo", "Error: " + window.error().short_text());
    return 1;
  }
  // Built once, after the window and its context exist, before the first
  // frame; it runs no FFmpeg, so the first frame follows at once.
  std::optional<ravelo::AppState> state(ravelo::build_app_state());
  // Background results wake the loop (GLFW allows this from any thread),
  // and so do a global hotkey and the console's request to end.
  state->runner->set_wake(&ravelo::Window::wake);
  ravelo::open_global_hotkeys(*state, &ravelo::Window::wake);
  state->measurer->set_wake(&ravelo::Window::wake);
  std::tie(state->encoders.screen_width, state->encoders.screen_height) = ravelo::Window::desktop_size();
  ravelo::platform::watch_console_end(&ravelo::Window::wake);
  ravelo::run_frames(**window, *state);
  ravelo::save_waiting_settings(*state);
  // The window goes first; finishing a recording may take a moment, and the
  // runner does it while the state goes. A close, or the console's request
  // to end, saves it as a stop does.
  ravelo::finish_at_exit(*state);
  window->reset();
  state.reset();
  ravelo::platform::console_end_handled();
  return 0;
}
