#include <optional>
#include <string>

#include "main/app_state.h"
#include "main/settings_saving.h"
#include "main/update.h"
#include "main/widgets.h"
#include "main/window.h"
#include "platform/console_events.h"
#include "platform/start_failure.h"

namespace ravelo {
namespace {

constexpr WindowOptions main_window{
    .title = "Ravelo", .width = 820, .height = 620, .min_width = 680, .min_height = 520};

void run_frames(Window& window, AppState& state) {
  while (!window.close_requested() && !platform::console_end_requested()) {
    const FrameInput input = window.take_input();
    window.begin_frame();
    Ui ui(window.text_styles());
    Frame frame{input, ui, std::nullopt};
    update(state, frame);
    window.end_frame();
    window.wait(frame.repaint_after.value_or(repaint_interval));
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
  // Built once, after the window and its context exist, before the first frame.
  std::optional<ravelo::AppState> state(ravelo::build_app_state());
  ravelo::platform::watch_console_end();
  ravelo::run_frames(**window, *state);
  ravelo::save_waiting_settings(*state);
  // The window goes first; ending a running recording may take a moment.
  // A close, or the console's request to end, saves it as a stop does.
  window->reset();
  ravelo::stop_recording(*state);
  state.reset();
  ravelo::platform::console_end_handled();
  return 0;
}
