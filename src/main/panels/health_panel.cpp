/*
 * Turns the figures of a running recording into the texts shown under the controls. The small
 * helpers format single values, and health_line and falling_behind_warning share `pictures`, so
 * both name the same rate. draw_recording_health only shows what state.aids.shown holds and
 * measures nothing itself.
 */
#include "main/panels/health_panel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace ravelo {
namespace {

std::string fixed(double value, int decimals) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A value with more digits than the buffer holds, such as 1e100, ends up here.
  if (error != std::errc()) return "?";
  return std::string(buffer, end);
}

std::string pictures(const HealthFigures& figures, std::uint32_t wanted_fps) {
  // More than wanted shows only while FFmpeg catches up on queued frames.
  const double achieved =
      std::clamp(std::round(figures.pictures_per_second), 0.0, static_cast<double>(wanted_fps));
  // With 60 wanted, 57.6 gives "58 von 60" and 61.4 gives "60 von 60".
  return fixed(achieved, 0) + " von " + std::to_string(wanted_fps);
}

std::string bitrate(double kbits) {
  // The unrounded value decides: 2400 becomes "2.4 Mbit/s", while 999.6 still reads "1000 kbit/s".
  if (kbits >= 1000) return fixed(kbits / 1000, 1) + " Mbit/s";
  return fixed(kbits, 0) + " kbit/s";
}

}  // namespace

std::string health_line(const HealthFigures& figures, std::uint32_t wanted_fps) {
  std::string line = "Bilder/s: " + pictures(figures, wanted_fps) +
                     " · Verworfen: " + std::to_string(figures.dropped) +
                     " · Doppelt: " + std::to_string(figures.duplicated);
  if (figures.speed) line += " · Tempo: " + fixed(*figures.speed, 2) + "x";
  if (figures.bitrate_kbits) line += " · " + bitrate(*figures.bitrate_kbits);
  return line;
}

std::string falling_behind_warning(const HealthFigures& figures, std::uint32_t wanted_fps) {
  return "Aufnahme kommt nicht mit: " + pictures(figures, wanted_fps) +
         " Bildern/s – kleinere Bildrate oder Bereich wählen";
}

void draw_recording_health(Ui& ui, const AppState& state) {
  if (!state.recording || !state.aids.health) return;
  const RecordingAids::ShownFigures& shown = state.aids.shown;
  const std::uint32_t wanted = state.aids.health->wanted_fps();
  // The recording runs but there are no figures yet, so a placeholder holds the line.
  if (!shown.health) {
    ui.label("Bilder/s: -");
    return;
  }
  ui.label(health_line(*shown.health, wanted));
  if (shown.falling_behind) ui.warning_label(falling_behind_warning(*shown.health, wanted));
}

}  // namespace ravelo
