#pragma once

#include <cstdint>
#include <span>

namespace ravelo {

// The frame rate a recording uses for a configured one: clamped to 15…120.
inline constexpr std::uint32_t min_fps = 15;
inline constexpr std::uint32_t max_fps = 120;
std::uint32_t recording_fps(std::uint32_t configured);
// The rates the window offers, ascending.
std::span<const std::uint32_t> offered_frame_rates();

}  // namespace ravelo
