/*
 * Bounds a configured frame rate and lists the rates on offer; 144 becomes 120, but 40 stays 40.
 */
#include "recorder/encoding/frame_rates.h"

#include <algorithm>
#include <array>

namespace ravelo {

std::uint32_t recording_fps(std::uint32_t configured) {
  return std::clamp(configured, min_fps, max_fps);
}

std::span<const std::uint32_t> offered_frame_rates() {
  // Static, because the returned span outlives the call.
  static constexpr std::array<std::uint32_t, 7> rates = {15, 24, 25, 30, 50, 60, 120};
  return rates;
}

}  // namespace ravelo
