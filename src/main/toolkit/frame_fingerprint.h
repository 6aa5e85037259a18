#pragma once

#include <cstdint>

struct ImDrawData;

namespace ravelo {

// A hash of everything a frame's draw data puts on the screen: the display
// rectangle, every vertex and index, and each draw command's clip rectangle,
// texture and range. Two frames with the same fingerprint look the same, so
// the second need not be rendered: under a software renderer a frame costs
// about 10 ms of CPU, and most timer frames (a level bar that did not move,
// the frames that settle after input) change nothing.
std::uint64_t frame_fingerprint(const ImDrawData& data);

}  // namespace ravelo
