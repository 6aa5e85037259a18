#pragma once

#include <cstddef>
#include <span>

#include "main/frame_input.h"

// Ctrl+R, the start/stop shortcut.
namespace ravelo {

// Whether the key types R: a key whose layout name is a Latin letter is
// judged by that letter; any other key by its physical position.
bool types_r(const KeyEvent& event);

// Press and auto-repeat events of R; releases do not count.
std::size_t count_r_downs(std::span<const KeyEvent> events);

// True when the frame toggles the recording: Ctrl held and at least one R
// going down. Other modifiers do not matter.
bool shortcut_toggles(const FrameInput& input);

}  // namespace ravelo
