#include "main/recording_controls.h"

#include <chrono>
#include <cstdint>

#include "main/format.h"
#include "platform/clock.h"
#include "platform/fs.h"

namespace ravelo {
namespace {

constexpr float button_height = 56.0f;

std::uint64_t elapsed_seconds(platform::MonoTime started_at) {
  const auto now = platform::mono_now();
  if (now < started_at) return 0;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(now - started_at).count());
}

}  // namespace

void draw_recording_controls(Ui& ui, AppState& state) {
  // One answer for the caption and the action of this frame.
  const bool recording = state.recording.has_value();
  if (ui.big_button(recording ? "Aufnahme stoppen" : "Aufnahme starten", "record")) {
    if (recording) {
      stop_recording(state);
    } else {
      start_recording(state);
    }
  }
  ui.column_beside(button_height, state.recording ? 2 : 1,
                   [&] { draw_recording_status(ui, state); });
}

void draw_recording_status(Ui& ui, const AppState& state) {
  if (!state.recording) {
    ui.label("Keine aktive Aufnahme");
    return;
  }
  const RecordingSession& session = *state.recording;
  ui.label("Zeit: " + format_elapsed(elapsed_seconds(session.started_at())));
  const auto length = platform::file_length(session.output_path());
  ui.label("Größe: " + format_size(length ? *length : 0));
}

}  // namespace ravelo
