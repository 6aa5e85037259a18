#pragma once

#include <string>

#include "recorder/mp4/fragment_samples.h"

// The sample table boxes of an ordinary MP4 (stts, ctts, stss, stsc, stsz,
// stco or co64) for one track's samples, in the order they go into stbl.
namespace ravelo::mp4 {

std::string sample_table_boxes(const TrackSamples& track);

// The types those boxes have (and the empty ones of a fragmented index).
bool is_sample_table_type(std::string_view type);

}  // namespace ravelo::mp4
