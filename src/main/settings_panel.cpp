#include "main/settings_panel.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "config/config_storage.h"
#include "recorder/audio_devices.h"
#include "recorder/capture_command.h"
#include "main/background_actions.h"

namespace ravelo {
namespace {

struct FpsChoice {
  std::uint32_t value;
  const char* label;
};
constexpr std::array<FpsChoice, 7> fps_choices{
    {{15, "15"}, {24, "24"}, {25, "25"}, {30, "30"}, {50, "50"}, {60, "60"}, {120, "120"}}};

bool is_offered(std::uint32_t fps) {
  return std::ranges::find(fps_choices, fps, &FpsChoice::value) != fps_choices.end();
}

constexpr const char* searching_caption = "Suche Audiogeräte …";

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
  // A value from the file that is none of the choices shows as what it is,
  // selected; one a recording cannot use, with the rate it gets instead.
  if (!is_offered(fps)) {
    ui.same_line();
    (void)ui.selectable(fps_label(fps).c_str(), true);
  }
}

void quality_row(Ui& ui, std::string& quality) {
  ui.row_label("Qualität:");
  if (auto clicked = ui.combo("##quality", quality, quality_levels)) {
    choose(quality, quality_levels[*clicked]);
  }
}

// What the list shows for the stored device: its label when listed, else
// the stored name itself (typed by hand, or of a device not there now).
std::string shown_device(const AppState& state) {
  for (const AudioDevice& device : state.audio_devices) {
    if (device.name == state.config.audio_input) return device.label;
  }
  return state.config.audio_input;
}

void audio_source_row(Ui& ui, AppState& state) {
  ui.row_label("Audioquelle:");
  if (state.listing_devices) {
    // Nothing to choose from while the listing runs.
    (void)ui.combo("##audio_source", searching_caption, {}, "Neu erkennen");
  } else {
    std::vector<std::string> labels;
    for (const AudioDevice& device : state.audio_devices) labels.push_back(device.label);
    if (auto clicked = ui.combo("##audio_source", shown_device(state), labels, "Neu erkennen")) {
      choose(state.config.audio_input, state.audio_devices[*clicked].name);
    }
  }
  ui.same_line();
  if (ui.button("Neu erkennen")) request_device_listing(state, ListingUse::redetect);
}

}  // namespace

std::string fps_label(std::uint32_t fps) {
  const std::uint32_t used = recording_fps(fps);
  if (used == fps) return std::to_string(fps);
  return std::to_string(fps) + " (begrenzt auf " + std::to_string(used) + ")";
}

void draw_recording_settings(Ui& ui, AppState& state) {
  ClientConfig& config = state.config;
  fps_row(ui, config.fps);
  quality_row(ui, config.quality);
  audio_source_row(ui, state);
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
