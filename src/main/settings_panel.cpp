#include "main/settings_panel.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "config/config_storage.h"
#include "main/capture_settings.h"
#include "recorder/audio_devices.h"
#include "recorder/capture_choice.h"

namespace ravelo {
namespace {

struct FpsChoice {
  std::uint32_t value;
  const char* label;
};
constexpr std::array<FpsChoice, 3> fps_choices{{{30, "30"}, {60, "60"}, {120, "120"}}};

const std::array<std::string, 3> quality_levels{"Niedrig", "Mittel", "Hoch"};

// A click on the selected choice changes nothing; any other takes its value.
template <class T>
void choose(T& field, const T& value) {
  if (field != value) field = value;
}

void fps_row(Ui& ui, std::uint32_t& fps) {
  ui.row_label("FPS:");
  for (std::size_t i = 0; i < fps_choices.size(); ++i) {
    if (i > 0) ui.same_line();
    if (ui.selectable(fps_choices[i].label, fps == fps_choices[i].value)) {
      choose(fps, fps_choices[i].value);
    }
  }
}

void quality_row(Ui& ui, std::string& quality) {
  ui.row_label("Qualität:");
  if (auto clicked = ui.combo("##quality", quality, quality_levels)) {
    choose(quality, quality_levels[*clicked]);
  }
}

void audio_source_row(Ui& ui, AppState& state) {
  ui.row_label("Audioquelle:");
  if (auto clicked = ui.combo("##audio_source", state.config.audio_input, state.audio_devices,
                              "Neu erkennen")) {
    choose(state.config.audio_input, state.audio_devices[*clicked]);
  }
  ui.same_line();
  if (ui.button("Neu erkennen")) {
    take_detected_devices(state, detect_audio_devices(state.config.ffmpeg_path));
  }
}

}  // namespace

void take_detected_devices(AppState& state, std::vector<std::string> devices) {
  state.audio_devices = std::move(devices);
  const auto& list = state.audio_devices;
  if (list.empty()) return;  // detect_audio_devices never gives an empty list
  if (std::find(list.begin(), list.end(), state.config.audio_input) == list.end()) {
    state.config.audio_input = list.front();
  }
}

void draw_recording_settings(Ui& ui, AppState& state) {
  ClientConfig& config = state.config;
  draw_area_rows(ui, state);
  fps_row(ui, config.fps);
  quality_row(ui, config.quality);
  draw_sound_mode_row(ui, state);
  if (sound_mode(config.sound) != SoundMode::none) audio_source_row(ui, state);
  draw_system_sound_row(ui, state);
  draw_level_meters(ui, state.meters);
  ui.row_label("Audio manuell:");
  ui.text_field("##audio_manual", config.audio_input, 420);
  ui.row_label("Zielordner:");
  ui.text_field("##output_dir", config.output_dir, 520);
}

void draw_advanced_settings(Ui& ui, ClientConfig& config, std::string& status) {
  ui.row_label("FFmpeg:");
  ui.text_field("##ffmpeg_path", config.ffmpeg_path, 360);
  if (ui.button("Konfiguration speichern")) {
    const Status saved = save_config(config);
    status = saved ? "Konfiguration gespeichert."
                   : "Konfiguration konnte nicht gespeichert werden: " + saved.error().full_text();
  }
}

}  // namespace ravelo
