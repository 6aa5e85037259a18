#pragma once

#include <cstdint>
#include <string>

#include "main/state/app_state.h"
#include "main/toolkit/widgets.h"
#include "recorder/session/recording_health.h"

namespace ravelo {

// "Bilder/s: 58 von 60 · Verworfen: 0 · Doppelt: 12 · Tempo: 1.00x · 2.4 Mbit/s"
std::string health_line(const HealthFigures& figures, std::uint32_t wanted_fps);
// "Aufnahme kommt nicht mit: 41 von 60 Bildern/s – kleinere Bildrate oder Bereich wählen"
std::string falling_behind_warning(const HealthFigures& figures, std::uint32_t wanted_fps);

// While recording: the health line, and the warning when FFmpeg falls behind.
void draw_recording_health(Ui& ui, const AppState& state);

}  // namespace ravelo
