#pragma once

#include <string>

#include "platform/error.h"
#include "recorder/mp4/fragment_samples.h"

// The index of the finished file: the recording's initial index with each
// track's sample tables filled from its fragments, the durations of the
// movie, the tracks and their media set (each in its own time scale), the
// edit lists' open ends closed, and mvex gone. Its chunk offsets point at
// the media where they already are.
namespace ravelo::mp4 {

Result<std::string> finished_moov(const FragmentedRecording& file);

}  // namespace ravelo::mp4
