#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/encoding/x264_presets.h"

namespace ravelo {

// How long a preset is tried, in seconds of test picture.
constexpr int calibration_seconds = 3;
// How long one preset's trial may run: one that keeps up with margin is
// done within calibration_seconds / realtime_margin; one that is still
// running a good while later does not.
constexpr auto calibration_run_limit = std::chrono::milliseconds(
    static_cast<int>(1000 * calibration_seconds / realtime_margin) + 2000);

// A few seconds of a hard-to-compress picture of the recording's size and
// rate (FFmpeg's own test source with moving noise, made once and looped so
// that making it costs next to nothing), converted as a recording converts,
// encoded with `preset` to nothing. FFmpeg's closing "speed=" tells how
// much faster than real time the encoder was.
std::vector<std::string> calibration_arguments(std::string_view preset, std::string_view crf,
                                               std::uint32_t width, std::uint32_t height,
                                               std::uint32_t fps);

// The last "speed=" figure in FFmpeg's statistics output ("speed=1.23x";
// CR-separated progress lines included). Nothing when there is none or it
// reads "N/A".
std::optional<double> parse_final_speed(std::string_view ffmpeg_output);

}  // namespace ravelo
