#pragma once

#include <chrono>
#include <optional>
#include <string>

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
  // Set by the frame: the window's title ("Ravelo – Aufnahme 00:01:23").
  std::string title;
};

inline constexpr std::chrono::milliseconds repaint_interval{250};
inline constexpr std::chrono::milliseconds countdown_repaint_interval{100};

// One frame: the Ctrl+R shortcut, the check for an FFmpeg that ended by
// itself, the window, and the request for the next frame. Runs between the
// toolkit's new-frame and render calls.
void update(AppState& state, Frame& frame);

}  // namespace ravelo
