/*
 * Shows which keys start and stop a recording, and edits the hotkeys and the countdown. The hint
 * depends on what state.aids.hotkeys reports, while the settings write straight into ClientConfig.
 */
#include "main/panels/hotkey_panel.h"

#include <array>
#include <cstdint>

#include "main/toolkit/choice_row.h"
#include "platform/global_hotkey.h"

namespace ravelo {
namespace {

constexpr std::array<Choice<std::uint32_t>, 3> countdown_choices{{{0, "Aus"}, {3, "3 s"}, {5, "5 s"}}};

}  // namespace

void draw_hotkey_hint(Ui& ui, const AppState& state) {
  const GlobalHotkeyState& hotkeys = state.aids.hotkeys;
  std::string hint = "Strg+R: Start/Stopp";
  const auto chord = platform::parse_hotkey(state.config.hotkey);
  // The global key is named only if it can be received, its text parses and there is no note;
  // otherwise the hint keeps to Strg+R.
  if (hotkeys.receiver && chord && hotkeys.notes.empty()) {
    hint = "Strg+R im Fenster, " + platform::hotkey_label(*chord) + " überall: Start/Stopp";
  }
  ui.label_beside_heading(hint);
  for (const std::string& note : hotkeys.notes) ui.warning_label(note);
  if (!hotkeys.unavailable.empty()) {
    ui.warning_label("Globale Tastenkürzel nicht verfügbar: " + hotkeys.unavailable);
  }
}

void draw_hotkey_settings(Ui& ui, ClientConfig& config) {
  ui.row_label("Start/Stopp überall:");
  ui.text_field("##hotkey", config.hotkey, 160);
  ui.same_line();
  ui.row_label("Pause:");
  ui.text_field("##pause_hotkey", config.pause_hotkey, 160);
  // Compared after both fields are drawn, so the warning follows what was typed in this frame.
  if (platform::same_hotkey(config.hotkey, config.pause_hotkey)) ui.warning_label(hotkey_clash_note);
  choice_row(ui, "Countdown:", countdown_choices, config.countdown_seconds);
}

}  // namespace ravelo
