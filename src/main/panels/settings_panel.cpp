#include "main/panels/settings_panel.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "config/config_storage.h"
#include "main/state/background_actions.h"
#include "main/panels/capture_settings.h"
#include "main/state/encoder_jobs.h"
#include "recorder/sound/audio_devices.h"
#include "recorder/capture/capture_choice.h"
#include "recorder/capture/capture_command.h"
#include "recorder/encoding/video_encoder.h"

namespace ravelo {
namespace {

bool is_offered(std::uint32_t fps) {
  return std::ranges::find(offered_frame_rates(), fps) != offered_frame_rates().end();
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
  bool first = true;
  for (const std::uint32_t rate : offered_frame_rates()) {
    if (!first) ui.same_line();
    first = false;
    if (ui.selectable(std::to_string(rate).c_str(), fps == rate)) choose(fps, rate);
  }
  // A value from the file that is none of the choices shows as what it is,
  // selected; one a recording cannot use, with the rate it gets instead.
  if (!is_offered(fps)) {
    ui.same_line();
    (void)ui.selectable(fps_label(fps).c_str(), true);
  }
}

// The room the pointer choice takes behind the quality box (a caption that
// wide), about "Mauszeiger: Sichtbar Ausgeblendet" with its spacing.
constexpr const char* pointer_choice_room = "Mauszeiger:   Sichtbar   Ausgeblendet";

void quality_row(Ui& ui, AppState& state) {
  ui.row_label("Qualität:");
  if (auto clicked = ui.combo("##quality", state.config.quality, quality_levels, pointer_choice_room)) {
    choose(state.config.quality, quality_levels[*clicked]);
  }
  draw_pointer_choice(ui, state.config.draw_mouse);
  // What the measurement made of the level, before the start.
  const VideoPlan plan = current_video_plan(state);
  if (plan.note.empty()) return;
  ui.row_label("");
  ui.small_wrapped_label(plan.note);
  if (plan.lower_rate > 0) {
    ui.row_label("");
    const std::string offer = std::to_string(plan.lower_rate) + " Bilder/s wählen";
    if (ui.button(offer.c_str())) choose(state.config.fps, plan.lower_rate);
  }
}

// "Automatisch", "Software (x264)" and each hardware encoder that passed
// its trial; a stored one that did not shows as what it is.
std::vector<std::string> encoder_settings(const AppState& state) {
  std::vector<std::string> settings = {std::string(encoder_automatic), std::string(encoder_x264)};
  for (const auto& name : state.encoders.survey.working_hardware) settings.push_back(name);
  return settings;
}

void encoder_row(Ui& ui, AppState& state) {
  ui.row_label("Encoder:");
  const std::vector<std::string> settings = encoder_settings(state);
  std::vector<std::string> labels;
  for (const auto& setting : settings) labels.push_back(encoder_label(setting));
  const bool listed = std::ranges::find(settings, state.config.encoder) != settings.end();
  // A hardware encoder that is not there records with x264: say so.
  std::string shown = encoder_label(state.config.encoder);
  if (!listed && shown != encoder_label(encoder_automatic)) shown += " (nicht verfügbar)";
  if (auto clicked = ui.combo("##encoder", shown, labels)) choose(state.config.encoder, settings[*clicked]);
}

void audio_source_row(Ui& ui, AppState& state) {
  ui.row_label("Audioquelle:");
  if (state.listing_devices) {
    // Nothing to choose from while the listing runs.
    (void)ui.combo("##audio_source", searching_caption, {}, "Neu erkennen",
                   level_bar_room(state.meters, false));
  } else {
    std::vector<std::string> labels;
    for (const AudioDevice& device : state.audio_devices) labels.push_back(device.label);
    const std::string shown = device_label(state.audio_devices, state.config.audio_input);
    if (auto clicked = ui.combo("##audio_source", shown, labels, "Neu erkennen",
                                level_bar_room(state.meters, false))) {
      choose(state.config.audio_input, state.audio_devices[*clicked].name);
    }
  }
  ui.same_line();
  if (ui.button("Neu erkennen")) request_device_listing(state, ListingUse::redetect);
  draw_level_bar(ui, state.meters, false);
}

}  // namespace

std::string fps_label(std::uint32_t fps) {
  const std::uint32_t used = recording_fps(fps);
  if (used == fps) return std::to_string(fps);
  return std::to_string(fps) + " (begrenzt auf " + std::to_string(used) + ")";
}

void draw_recording_settings(Ui& ui, AppState& state) {
  ClientConfig& config = state.config;
  draw_area_rows(ui, state);
  fps_row(ui, config.fps);
  quality_row(ui, state);
  if (sound_mode(config.sound) != SoundMode::none) audio_source_row(ui, state);
  draw_system_sound_row(ui, state);
  ui.row_label("Audio manuell:");
  ui.text_field("##audio_manual", config.audio_input, 420);
  ui.row_label("Zielordner:");
  ui.text_field("##output_dir", config.output_dir, 520);
}

void draw_advanced_settings(Ui& ui, AppState& state) {
  ClientConfig& config = state.config;
  std::string& status = state.status;
  encoder_row(ui, state);
  ui.row_label("FFmpeg:");
  ui.text_field("##ffmpeg_path", config.ffmpeg_path, 360);
  if (ui.button("Konfiguration speichern")) {
    const Status saved = save_config(config);
    status = saved ? "Konfiguration gespeichert."
                   : "Konfiguration konnte nicht gespeichert werden: " + saved.error().full_text();
  }
}

}  // namespace ravelo
