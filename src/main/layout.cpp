/*
 * Arranges the window from the panels that other modules draw. The sections appear in the order of
 * the calls, so moving a call moves its section. AppState is handed through to the panels, and
 * this code neither reads nor changes it itself.
 */
#include "main/layout.h"

#include "main/recording_controls.h"
#include "main/settings_panel.h"
#include "main/status_panel.h"

namespace ravelo {
namespace {

constexpr const char* capture_hint =
    "Hinweis: Der erste MVP nimmt den kompletten Desktop auf. Fenster-/Regionenwahl und natives "
    "Game-Capture sind als nächster Ausbau vorgesehen.";

// Takes no state, because its heading and hint are fixed text.
void draw_top_panel(Ui& ui) {
  ui.top_panel([&] {
    ui.heading("Ravelo");
    ui.vertical_separator(6);
    ui.label_beside_heading("Strg+R: Start/Stopp");
  });
}

void draw_central_area(Ui& ui, AppState& state) {
  ui.central_area([&] {
    ui.space(8);
    draw_recording_controls(ui, state);
    ui.space(12);
    ui.framed_group([&] {
      ui.heading("Aufnahme");
      draw_recording_settings(ui, state);
      ui.small_wrapped_label(capture_hint);
    });
    ui.space(10);
    // The advanced settings sit outside the framed group, between it and the status at the bottom.
    ui.collapsing_section("Erweitert",
                          [&] { draw_advanced_settings(ui, state); });
    ui.space(10);
    ui.separator();
    draw_status(ui, state);
  });
}

}  // namespace

void draw_main_window(Ui& ui, AppState& state) {
  draw_top_panel(ui);
  draw_central_area(ui, state);
}

}  // namespace ravelo
