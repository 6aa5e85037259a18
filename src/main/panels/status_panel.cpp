#include "main/panels/status_panel.h"

#include "platform/clock.h"
#include "platform/text.h"
#include "recorder/ffmpeg/ffmpeg_failure.h"

namespace ravelo {

void draw_status(Ui& ui, const AppState& state) {
  ui.wrapped_label(state.status);
  for (const std::string& warning : silence_warnings(state.meters, platform::mono_now())) {
    ui.wrapped_label("Warnung: " + warning);
  }
  if (state.last_file) {
    // Wrapped like the status, so a long path is not cut off at the edge.
    ui.wrapped_label("Letzte Datei: " + text::path_to_text(*state.last_file));
  }
}

void draw_status_details(Ui& ui, const AppState& state) {
  if (!state.status_details.empty()) {
    ui.collapsing_section("Details", [&] {
      ui.text_box("##details", ffmpeg_log_for_display(state.status_details), 12);
    });
  }
}

}  // namespace ravelo
