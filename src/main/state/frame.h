#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "main/toolkit/frame_input.h"
#include "main/toolkit/widgets.h"
#include "platform/clock.h"

namespace ravelo {

// What the toolkit hands one frame, and what the frame asks of it.
struct Frame {
  const FrameInput& input;
  Ui& ui;
  // Set by the frame: run the next frame after this delay at the latest;
  // nothing: only when an event arrives.
  std::optional<std::chrono::milliseconds> repaint_after;
  // The frame follows an event (input, a background result), not a timer.
  bool input_arrived = true;
  // Set by the frame: the window's title ("Ravelo – Aufnahme 00:01:23").
  std::string title = {};
  // The moment the frame shows and reckons the next one from; nothing: the
  // clock, read once per frame. A test fixes it to show a chosen second.
  std::optional<platform::MonoTime> now = {};
};

}  // namespace ravelo
