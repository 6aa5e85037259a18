#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/client_config.h"
#include "main/state/app_state.h"
#include "main/toolkit/widgets.h"

namespace ravelo {

// The rows of the "Aufnahme" group: FPS, quality, audio source (with
// "Neu erkennen"), manual audio device, output folder.
void draw_recording_settings(Ui& ui, AppState& state);

// The body of "Erweitert": the encoder and FFmpeg rows and "Konfiguration speichern".
void draw_advanced_settings(Ui& ui, AppState& state);

// How a frame rate from the file shows: "40", or "200 (begrenzt auf 120)"
// for one a recording clamps.
std::string fps_label(std::uint32_t fps);

}  // namespace ravelo
