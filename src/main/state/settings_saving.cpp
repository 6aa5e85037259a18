/*
 * Writes changed settings to storage, during the run when the debounce in the state says so, and
 * at its end without waiting.
 */
#include "main/state/settings_saving.h"

#include <algorithm>

#include "config/config_storage.h"

namespace ravelo {
namespace {

void save(AppState& state) {
  // Noted before the outcome is known, so a failed write is not repeated on every frame.
  state.settings_saves.attempted(state.config);
  if (const Status saved = save_config(state.config); !saved) {
    state.status = "Konfiguration konnte nicht gespeichert werden: " + saved.error().full_text();
  }
}

}  // namespace

void save_changed_settings(AppState& state, Frame& frame, SaveDebounce::Clock::time_point now) {
  if (state.settings_saves.due(state.config, now)) save(state);
  if (const auto wait = state.settings_saves.due_in(now)) {
    // The earlier wake-up wins: 100 ms already asked for stays when the save could wait 250.
    frame.repaint_after = std::min(frame.repaint_after.value_or(*wait), *wait);
  }
}

void save_waiting_settings(AppState& state) {
  // Looking first notes a change made after the last frame.
  (void)state.settings_saves.due(state.config, SaveDebounce::Clock::now());
  if (state.settings_saves.pending()) save(state);
}

}  // namespace ravelo
