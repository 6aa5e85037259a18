#pragma once

#include <string>
#include <vector>

#include "config/client_config.h"
#include "main/app_state.h"
#include "main/widgets.h"

namespace ravelo {

// The rows of the "Aufnahme" group: FPS, quality, audio source (with
// "Neu erkennen"), manual audio device, output folder.
void draw_recording_settings(Ui& ui, AppState& state);

// The body of "Erweitert": the FFmpeg row and "Konfiguration speichern".
void draw_advanced_settings(Ui& ui, ClientConfig& config, std::string& status);

}  // namespace ravelo
