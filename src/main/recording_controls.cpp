#include "main/recording_controls.h"

#include <chrono>
#include <cstdint>

#include "main/background_actions.h"
#include "main/format.h"
#include "platform/clock.h"

namespace ravelo {
namespace {

constexpr float button_height = 56.0f;

std::uint64_t elapsed_seconds(platform::MonoTime started_at) {
  const auto now = platform::mono_now();
  if (now < started_at) return 0;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(now - started_at).count());
}

// The caption for the state, and whether a click does something.
struct ButtonState {
  const char* caption;
  bool enabled;
};

ButtonState button_state(const AppState& state) {
  if (state.finishing) return {"Wird gespeichert…", false};
  if (state.starting || state.start_waiting) return {"Wird gestartet…", false};
  if (state.recording) return {"Aufnahme stoppen", true};
  return {"Aufnahme starten", true};
}

}  // namespace

void draw_recording_controls(Ui& ui, AppState& state) {
  // One answer for the caption and the action of this frame.
  const ButtonState button = button_state(state);
  if (ui.big_button(button.caption, "record", button.enabled)) toggle_recording(state);
  ui.column_beside(button_height, state.recording ? 2 : 1,
                   [&] { draw_recording_status(ui, state); });
}

void draw_recording_status(Ui& ui, const AppState& state) {
  if (!state.recording) {
    ui.label("Keine aktive Aufnahme");
    return;
  }
  ui.label("Zeit: " + format_elapsed(elapsed_seconds(state.recording->started_at())));
  ui.label("Größe: " + format_size(state.recording_size));
}

}  // namespace ravelo
