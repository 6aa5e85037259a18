/*
 * Draws the rows that choose what is recorded: area, sound, window or region, pointer and system
 * sound. Each row reads the current choice from ClientConfig and writes a click straight back, so
 * rows drawn later in the same frame already follow it. In draw_area_rows, for example, area_row
 * may change capture_area, and the switch after it then picks the matching extra row. The window
 * titles come from refresh_windows and stay in AppState until the next reload.
 */
#include "main/panels/capture_settings.h"

#include <algorithm>
#include <array>

#include "main/state/capture_summary.h"
#include "platform/desktop_windows.h"
#include "recorder/capture/capture_area.h"
#include "recorder/ffmpeg/capture_backend.h"
#include "recorder/capture/capture_choice.h"

namespace ravelo {
namespace {

// The room the sound choice takes behind the area box (a caption that
// wide): "Ton:" and a box that shows its longest choice.
constexpr const char* sound_choice_room = "Ton:   Systemton + Mikrofon      ";
// The room of the track choice behind the system sound's box.
constexpr const char* track_choice_room = "Eine Spur   Zwei Spuren";

std::string current_area_label(const AppState& state) {
  switch (area_kind(state.config.capture_area)) {
    case AreaKind::desktop: return "Gesamter Desktop";
    case AreaKind::monitor: return stored_monitor_label(state.config.capture_monitor, state.monitors);
    case AreaKind::window: return "Fenster";
    case AreaKind::region: return "Region";
  }
  return {};
}

void area_row(Ui& ui, AppState& state) {
  ClientConfig& config = state.config;
  std::vector<std::string> items{"Gesamter Desktop"};
  for (std::size_t i = 0; i < state.monitors.size(); ++i) {
    items.push_back(monitor_label(i, state.monitors[i].rect));
  }
  items.push_back("Fenster");
  items.push_back("Region");
  ui.row_label("Bereich:");
  // Narrowed so that the sound choice fits on the same row.
  const auto clicked =
      ui.combo("##capture_area", current_area_label(state), items, sound_choice_room);
  if (!clicked) return;
  // The index follows the order in which the items were added. With two monitors, 0 is the
  // desktop, 1 and 2 are the monitors, 3 is the window and 4 the region.
  const std::size_t monitors = state.monitors.size();
  if (*clicked == 0) {
    config.capture_area = "desktop";
  } else if (*clicked <= monitors) {
    config.capture_area = "monitor";
    // The monitor is stored by its rectangle, not by its place in the list. The desktop takes
    // index 0, hence the -1.
    config.capture_monitor = format_screen_rect(state.monitors[*clicked - 1].rect);
  } else if (*clicked == monitors + 1) {
    config.capture_area = "window";
    // Loaded now because window_row is drawn later in this same frame and needs the titles.
    refresh_windows(state);
  } else {
    config.capture_area = "region";
  }
}

void window_row(Ui& ui, AppState& state) {
  std::vector<std::string> titles;
  for (const auto& window : state.windows) titles.push_back(window.title);
  ui.row_label("Fenster:");
  const std::string& chosen = state.config.capture_window;
  if (auto clicked = ui.combo("##capture_window", chosen.empty() ? "(keins gewählt)" : chosen,
                              titles, "Neu laden")) {
    // Only the title is stored, so two windows with the same title are the same choice.
    state.config.capture_window = titles[*clicked];
  }
  ui.same_line();
  if (ui.button("Neu laden")) refresh_windows(state);
}

void region_row(Ui& ui, AppState& state) {
  ui.row_label("Region (X,Y,Breite,Höhe):");
  ui.text_field("##capture_region", state.config.capture_region, 220);
  ui.same_line();
  // Only a request: the overlay runs a loop of its own, so the frame loop opens it after this
  // frame has ended.
  if (ui.button("Aufziehen")) state.region_pick_requested = true;
}

// The order must be that of the SoundMode values, because sound_mode_choice uses the enum value as
// an index here. The first text of a pair is what the configuration stores, the second what the
// user sees.
constexpr std::array<std::pair<const char*, const char*>, 3> sound_modes{{
    {"none", "Kein Ton"},
    {"device", "Ein Gerät"},
    {"system_and_device", "Systemton + Mikrofon"},
}};

void sound_mode_choice(Ui& ui, ClientConfig& config) {
  std::vector<std::string> labels;
  for (const auto& [name, label] : sound_modes) labels.emplace_back(label);
  ui.same_line();
  ui.label("Ton:");
  ui.same_line();
  const std::string current =
      sound_modes[static_cast<std::size_t>(sound_mode(config.sound))].second;
  if (auto clicked = ui.combo("##sound", current, labels)) {
    config.sound = sound_modes[*clicked].first;
  }
}

void track_choice(Ui& ui, bool& separate_tracks) {
  ui.same_line();
  // The two entries act as one switch. The second reads the flag after a click on the first has
  // changed it, so the two do not both show as chosen.
  if (ui.selectable("Eine Spur", !separate_tracks)) separate_tracks = false;
  ui.same_line();
  if (ui.selectable("Zwei Spuren", separate_tracks)) separate_tracks = true;
}

}  // namespace

void refresh_windows(AppState& state) {
  auto windows = platform::list_top_level_windows();
  // If the listing fails, the list is emptied rather than left with titles that may be out of
  // date.
  state.windows = windows ? std::move(*windows) : std::vector<platform::TopLevelWindow>{};
}

std::string loopback_device(std::span<const AudioDevice> devices) {
  static constexpr std::array<std::string_view, 6> hints{
      "Stereo Mix", "Stereomix", "What U Hear", "Loopback", "Monitor of", "Was Sie hören"};
  // The order of the devices decides, not that of the hints: with "Loopback" listed before "Stereo
  // Mix", "Loopback" is taken. The comparison is case-sensitive, and a match in the label still
  // returns the name.
  for (const AudioDevice& device : devices) {
    for (const std::string_view hint : hints) {
      if (device.label.find(hint) != std::string::npos ||
          device.name.find(hint) != std::string::npos) {
        return device.name;
      }
    }
  }
  return {};
}

std::string device_label(std::span<const AudioDevice> devices, std::string_view name) {
  for (const AudioDevice& device : devices) {
    if (device.name == name) return device.label;
  }
  return std::string(name);
}

void draw_area_rows(Ui& ui, AppState& state) {
  area_row(ui, state);
  sound_mode_choice(ui, state.config);
  switch (area_kind(state.config.capture_area)) {
    case AreaKind::window: window_row(ui, state); break;
    case AreaKind::region: region_row(ui, state); break;
    default: break;
  }
}

void draw_pointer_choice(Ui& ui, bool& draw_mouse) {
  ui.same_line();
  ui.label("Mauszeiger:");
  ui.same_line();
  if (ui.selectable("Sichtbar", draw_mouse)) draw_mouse = true;
  ui.same_line();
  if (ui.selectable("Ausgeblendet", !draw_mouse)) draw_mouse = false;
}

void draw_system_sound_row(Ui& ui, AppState& state) {
  ClientConfig& config = state.config;
  if (sound_mode(config.sound) != SoundMode::system_and_device) return;
  std::vector<AudioDevice> items;
  const std::string fallback = current_capture_backend().system_sound_default;
  // PulseAudio's name for it means nothing to a user.
  if (!fallback.empty()) items.push_back({fallback, "Standardausgabe"});
  items.insert(items.end(), state.audio_devices.begin(), state.audio_devices.end());
  // Windows has no name for "the system sound": take a loopback device.
  if (config.system_audio_input.empty() && fallback.empty()) {
    config.system_audio_input = loopback_device(state.audio_devices);
  }
  ui.row_label("Systemton:");
  // An empty setting shows the backend's default without storing it; the configuration changes
  // only on a click.
  const std::string& chosen = config.system_audio_input.empty() ? fallback : config.system_audio_input;
  std::vector<std::string> labels;
  // One label per item in the same order, so the clicked index below fits `items` as well.
  for (const AudioDevice& item : items) labels.push_back(item.label);
  if (auto clicked = ui.combo("##system_sound", device_label(items, chosen), labels,
                              track_choice_room, level_bar_room(state.meters, true))) {
    config.system_audio_input = items[*clicked].name;
  }
  draw_level_bar(ui, state.meters, true);
  track_choice(ui, config.separate_tracks);
}

}  // namespace ravelo
