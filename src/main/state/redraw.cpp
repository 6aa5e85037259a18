/*
 * Turns the reasons for another frame into one delay: each reason that holds offers its own and
 * the shortest wins.
 */
#include "main/state/redraw.h"

#include <algorithm>

namespace ravelo {

std::optional<std::chrono::milliseconds> next_frame_after(RedrawState& state,
                                                          const RedrawReasons& reasons) {
  using std::chrono::milliseconds;
  if (reasons.input_arrived) state.settle_frames = settle_frames_after_input;
  std::optional<milliseconds> next;
  auto sooner = [&next](milliseconds delay) { next = next ? std::min(*next, delay) : delay; };
  // The count lasts across calls, so two more frames follow the latest input.
  if (state.settle_frames > 0) {
    --state.settle_frames;
    sooner(settle_delay);
  }
  if (reasons.text_editing) sooner(cursor_blink_delay);
  if (reasons.meters_running) sooner(meter_delay);
  if (reasons.recording_for) {
    // Just past the next full second, so that frame shows the new time.
    const milliseconds second(1000);
    const milliseconds into = *reasons.recording_for % second;
    // At 12340 ms, 340 are into the second, so the delay is 665 ms and the frame comes at 13005
    // ms.
    sooner(second - into + milliseconds(5));
  }
  return next;
}

}  // namespace ravelo
