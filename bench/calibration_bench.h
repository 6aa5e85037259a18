#pragma once

#include <cstdint>
#include <functional>

#include "bench_support.h"
#include "recorder/encoding/encoder_survey.h"

namespace ravelo::bench {

// The x264 preset measurement as the window runs it (low priority), for
// each quality level at 1920x1080 and 30 and 60 frames per second: how long
// it takes, against the seconds of test picture it encodes, and what it
// chose. Uses "ffmpeg" from PATH.
void bench_calibration();

struct LevelMeasurement {
  PresetSpeeds speeds;
  Millis took;
};
// Measures each level at 1920x1080, 30 and then 60 fps, each from nothing,
// and hands each result on.
void measure_levels(const FfmpegRunner& run,
                    const std::function<void(std::uint32_t fps, const char* level,
                                             const LevelMeasurement& measured)>& each);

}  // namespace ravelo::bench
