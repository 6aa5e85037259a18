#include "main/panels/recent_panel.h"

#include <algorithm>
#include <cmath>

#include "main/state/format.h"
#include "platform/text.h"

namespace ravelo {
namespace {

// Columns of a row, in points from the region's left edge.
constexpr float length_column = 220;
constexpr float size_column = 290;
constexpr float actions_column = 390;

// No recording runs this long; an index that says so is broken, and a
// longer text would run into the size column.
constexpr double longest_real_length = 1000.0 * 3600;

void open_buttons(Ui& ui, AppState& state, const std::string& file) {
  if (ui.button("Abspielen")) state.aids.open_request = OpenRequest{platform::OpenAction::play, file};
  ui.same_line();
  if (ui.button("Ordner öffnen")) {
    state.aids.open_request = OpenRequest{platform::OpenAction::show_in_folder, file};
  }
}

}  // namespace

std::string format_length(std::optional<double> seconds) {
  // Checked before the rounding: a double beyond what an integer holds
  // converts to nothing defined.
  if (!seconds || !(*seconds >= 0) || !(*seconds < longest_real_length)) return "-";
  const auto whole = static_cast<std::uint64_t>(std::llround(*seconds));
  const std::string hms = format_elapsed(whole);  // "HH:MM:SS"
  if (whole >= 3600) return std::to_string(whole / 3600) + hms.substr(hms.size() - 6);
  return std::to_string(whole / 60 % 60) + hms.substr(hms.size() - 3);
}

void draw_last_file_actions(Ui& ui, AppState& state) {
  if (state.last_file && !recording_active(state)) {
    ui.scoped(-1, [&] { open_buttons(ui, state, *state.last_file); });
  }
}

void draw_recent_recordings(Ui& ui, AppState& state) {
  // The window never scrolls: as many rows as fit below (none at the
  // smallest size with the advanced settings open).
  const float row = ui.button_row_height();
  const float heading = 6 + row + 8;
  const auto fitting = static_cast<std::size_t>(std::max(0.0f, (ui.room_below() - heading) / row));
  const std::size_t shown = std::min(fitting, state.aids.recent.size());
  if (shown == 0) return;
  ui.space(6);
  ui.heading("Letzte Aufnahmen");
  for (std::size_t i = 0; i < shown; ++i) {
    const RecentRecording& recording = state.aids.recent[i];
    ui.scoped(static_cast<int>(i), [&] {
      ui.label(recording.name);
      ui.same_line_at(length_column);
      ui.label(format_length(recording.length_seconds));
      ui.same_line_at(size_column);
      ui.label(format_size(recording.size_bytes));
      ui.same_line_at(actions_column);
      open_buttons(ui, state, recording.path);
    });
  }
}

}  // namespace ravelo
