#pragma once

#include <optional>
#include <string>

#include "main/state/app_state.h"
#include "main/toolkit/widgets.h"

namespace ravelo {

// "1:23", "1:02:03"; "-" when unknown or beyond any real length (ASCII: the toolkit's built-in font,
// the stand-in for a missing system font, has Latin-1 only).
std::string format_length(std::optional<double> seconds);

// After a good recording: "Abspielen" and "Ordner öffnen" for it. The
// buttons leave an open request in the state.
void draw_last_file_actions(Ui& ui, AppState& state);
// The newest recordings of the output folder with the same two actions, as
// many as fit below.
void draw_recent_recordings(Ui& ui, AppState& state);

}  // namespace ravelo
