/*
 * Draws the start/stop button, the pause button and the status text beside them, all derived anew
 * from the state in each frame. Clicks go to the toggle functions, and nothing is remembered here
 * between frames.
 */
#include "main/recording_controls.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "main/background_actions.h"
#include "main/format.h"
#include "platform/clock.h"
#include "recorder/recording_time.h"

namespace ravelo {
namespace {

constexpr float button_height = 56.0f;

// Without the paused time.
std::uint64_t elapsed_seconds(const AppState& state) {
  // Finished pieces and the running one are handed over separately. While paused there is no
  // running start time, so the count stands still.
  const std::vector<double> finished =
      state.pieces ? state.pieces->shown_seconds() : std::vector<double>{};
  std::optional<platform::MonoTime> running;
  if (state.recording) running = state.recording->started_at();
  // The cast drops the fraction: 59.9 shows as 59.
  return static_cast<std::uint64_t>(elapsed_recording_seconds(finished, running, platform::mono_now()));
}

// The caption for the state, and whether a click does something.
struct ButtonState {
  const char* caption;
  bool enabled;
};

// The order matters, since several flags can hold at once: a change under way has to be found
// before the plain recording case, or the button would stay clickable during it.
ButtonState button_state(const AppState& state) {
  if (state.finishing) return {"Wird gespeichert…", false};
  if (state.starting || state.start_waiting) return {"Wird gestartet…", false};
  if (state.pausing || state.resuming) return {"Aufnahme stoppen", false};
  if (state.recording || state.pieces) return {"Aufnahme stoppen", true};
  return {"Aufnahme starten", true};
}

ButtonState pause_button_state(const AppState& state) {
  if (state.pausing) return {"Pause", false};
  if (state.resuming) return {"Fortsetzen", false};
  // Paused means that pieces exist but none runs, so this button has to resume.
  if (is_paused(state)) return {"Fortsetzen", !state.finishing};
  return {"Pause", !state.finishing};
}

}  // namespace

void draw_recording_controls(Ui& ui, AppState& state) {
  // One answer for the caption and the action of this frame.
  const ButtonState button = button_state(state);
  if (ui.big_button(button.caption, "record", button.enabled)) toggle_recording(state);
  // Read after the click was handled, so a stop or start that changes the state at once already
  // decides whether the pause button is drawn.
  const bool active = recording_active(state) && !state.finishing;
  if (active) {
    const ButtonState pause = pause_button_state(state);
    ui.same_line();
    if (ui.big_button(pause.caption, "pause", pause.enabled)) toggle_pause(state);
  }
  // The status column has to clear the buttons drawn in this frame, two with pause and one
  // without.
  ui.column_beside(button_height, active ? 2 : 1, [&] { draw_recording_status(ui, state); });
}

void draw_recording_status(Ui& ui, const AppState& state) {
  if (!recording_active(state) || state.finishing) {
    ui.label("Keine aktive Aufnahme");
    return;
  }
  const std::string time = "Zeit: " + format_elapsed(elapsed_seconds(state));
  ui.label(is_paused(state) ? time + " – Pausiert" : time);
  ui.label("Größe: " + format_size(state.recording_size));
}

}  // namespace ravelo
