#pragma once

#include <cstddef>

#include "main/toolkit/frame_input.h"

// Ctrl+R, the start/stop shortcut.
namespace ravelo {

// Whether the key types R: a key whose layout name is a Latin letter is
// judged by that letter; any other key by its physical position.
bool types_r(const KeyEvent& event);

// How often the frame toggles the recording: once for every press of R made
// while Ctrl was held, judged by each event's own modifiers. Auto-repeat
// never toggles (holding the keys must not start and stop again and again);
// a press and its release inside one frame count once, and each of several
// presses counts, in order, as a macro tool typing the shortcut twice means
// start and stop. Other modifiers do not matter.
std::size_t shortcut_toggles(const FrameInput& input);

}  // namespace ravelo
