#include "main/panels/recording_controls.h"

#include <string>

#include "main/state/background_actions.h"
#include "main/state/format.h"
#include "main/state/recording_flow.h"

namespace ravelo {
namespace {

constexpr float button_height = 56.0f;

// The caption for the state, and whether a click does something.
struct ButtonState {
  const char* caption;
  bool enabled;
};

ButtonState button_state(const AppState& state) {
  if (state.finishing) return {"Wird gespeichert…", false};
  if (state.starting || state.start_waiting) return {"Wird gestartet…", false};
  if (state.pausing || state.resuming) return {"Aufnahme stoppen", false};
  if (state.recording || state.pieces) return {"Aufnahme stoppen", true};
  if (state.aids.countdown_ends) return {"Countdown abbrechen", true};
  return {"Aufnahme starten", true};
}

ButtonState pause_button_state(const AppState& state) {
  if (state.pausing) return {"Pause", false};
  if (state.resuming) return {"Fortsetzen", false};
  if (is_paused(state)) return {"Fortsetzen", !state.finishing};
  return {"Pause", !state.finishing};
}

}  // namespace

void draw_recording_controls(Ui& ui, AppState& state) {
  // One answer for the caption and the action of this frame.
  const ButtonState button = button_state(state);
  const bool active = recording_active(state) && !state.finishing;
  if (ui.big_button(button.caption, "record", button.enabled, active)) toggle_recording(state);
  if (active) {
    const ButtonState pause = pause_button_state(state);
    ui.same_line();
    if (ui.big_button(pause.caption, "pause", pause.enabled)) toggle_pause(state);
  }
  ui.column_beside(button_height, active ? 2 : 1, [&] { draw_recording_status(ui, state); });
}

void draw_recording_status(Ui& ui, const AppState& state) {
  if (!recording_active(state) || state.finishing) {
    ui.label("Keine aktive Aufnahme");
    return;
  }
  // The dot while a piece records, not while paused.
  if (state.recording) ui.alert_dot();
  // The second taken with the size, so that both belong to one moment.
  const std::string time = "Zeit: " + format_elapsed(state.aids.shown.second.value_or(0));
  ui.label(is_paused(state) ? time + " – Pausiert" : time);
  ui.label("Größe: " + format_size(state.aids.shown.size));
}

}  // namespace ravelo
