#pragma once

#include <chrono>
#include <optional>

namespace ravelo {

// A frame is drawn only when something changed. After input the toolkit
// needs a frame or two more to settle (hover, focus, a closing popup).
struct RedrawState {
  int settle_frames = 0;
};

struct RedrawReasons {
  bool input_arrived = false;  // an input event, or a background result, woke the loop
  bool text_editing = false;   // a text field shows its blinking cursor
  std::optional<std::chrono::milliseconds> recording_for;  // elapsed time of a recording
  bool meters_running = false;  // level bars that follow their helpers' readings
};

inline constexpr int settle_frames_after_input = 2;
inline constexpr std::chrono::milliseconds settle_delay{16};
inline constexpr std::chrono::milliseconds cursor_blink_delay{400};
// The level helpers report ten times a second; the bars follow four times
// a second, which shows sound arriving at less than half the frames' cost.
inline constexpr std::chrono::milliseconds meter_delay{250};

// How long the loop may wait for the next frame; nothing: until an event.
std::optional<std::chrono::milliseconds> next_frame_after(RedrawState& state,
                                                          const RedrawReasons& reasons);

}  // namespace ravelo
