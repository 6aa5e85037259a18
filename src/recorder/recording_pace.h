#pragma once

#include <string_view>

namespace ravelo {

// Whether a recording's FFmpeg fell behind the rate it was asked for: its
// last statistics line shows more than 2 % of the frames written as
// repeated ("dup="), which is how FFmpeg pads a rate the encoder does not
// hold. Then the preset measurement for its program, size and rate is
// made again.
// (A small reading of the last line; the full statistics parser, once on
// this branch, is the one to ask instead.)
bool recording_fell_behind(std::string_view ffmpeg_log);

}  // namespace ravelo
