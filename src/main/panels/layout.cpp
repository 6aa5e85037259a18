/*
 * Sets the order in which the panels are drawn, from the top panel down through the central area.
 * The order matters beyond the looks: panels change the state while they are drawn, so the ones
 * after them show the change in the same frame.
 */
#include "main/panels/layout.h"

#include "main/panels/countdown_panel.h"
#include "main/panels/health_panel.h"
#include "main/panels/hotkey_panel.h"
#include "main/panels/recent_panel.h"
#include "main/panels/capture_settings.h"
#include "main/state/capture_summary.h"
#include "main/panels/recording_controls.h"
#include "main/panels/settings_panel.h"
#include "main/panels/status_panel.h"

namespace ravelo {
namespace {

void draw_top_panel(Ui& ui, const AppState& state) {
  ui.top_panel([&] {
    ui.heading("Ravelo");
    ui.vertical_separator(6);
    draw_hotkey_hint(ui, state);
  });
}

void draw_central_area(Ui& ui, AppState& state) {
  ui.central_area([&] {
    ui.space(8);
    draw_recording_controls(ui, state);
    draw_recording_health(ui, state);
    draw_countdown(ui, state);
    ui.space(12);
    ui.framed_group([&] {
      ui.heading("Aufnahme");
      // Drawn before the summary below, which thus describes the settings as just changed.
      draw_recording_settings(ui, state);
      // Body text: it may name windows and devices beyond Latin-1.
      ui.wrapped_label(capture_summary(state.config, state.monitors,
                                       device_label(state.audio_devices, state.config.audio_input)));
    });
    ui.space(10);
    ui.collapsing_section("Erweitert", [&] {
      draw_advanced_settings(ui, state);
      draw_hotkey_settings(ui, state.config);
    });
    ui.space(10);
    ui.separator();
    draw_status(ui, state);
    draw_last_file_actions(ui, state);
    draw_status_details(ui, state);
    // Has to stay last: it fills the room left below with as many rows as fit, and anything drawn
    // after it would find that room taken.
    draw_recent_recordings(ui, state);
  });
}

}  // namespace

void draw_main_window(Ui& ui, AppState& state) {
  draw_top_panel(ui, state);
  draw_central_area(ui, state);
}

}  // namespace ravelo
