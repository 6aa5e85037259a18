#pragma once

#include <chrono>
#include <optional>

#include "main/app_state.h"
#include "main/frame_input.h"
#include "main/widgets.h"

namespace ravelo {

// What the toolkit hands one frame, and what the frame asks of it.
struct Frame {
  const FrameInput& input;
  Ui& ui;
  // Set by the frame: run the next frame after this delay at the latest.
  std::optional<std::chrono::milliseconds> repaint_after;
};

inline constexpr std::chrono::milliseconds repaint_interval{250};

// One frame: the Ctrl+R shortcut, the check for an FFmpeg that ended by
// itself, the window, and the request for the next frame. Runs between the
// toolkit's new-frame and render calls.
void update(AppState& state, Frame& frame);

}  // namespace ravelo
