#pragma once

#include <string_view>

namespace ravelo {

// Whether a recording's FFmpeg fell behind the rate it was asked for: its
// last statistics line shows more than 2 % of the frames written as
// repeated ("dup="), which is how FFmpeg pads a rate the encoder does not
// hold. Then the preset measurement for its program, size and rate is
// made again. The line is read by the statistics parser (ffmpeg_stats.h).
bool recording_fell_behind(std::string_view ffmpeg_log);

}  // namespace ravelo
