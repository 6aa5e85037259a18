#pragma once

#include <string>

namespace ravelo::bench {

// Finishing after a stop: how long the finishing copy of a 10-minute
// fragmented recording at "Hoch" takes, against a plain `ffmpeg -c copy`
// of the same file into an MP4 with its index at the front. The recording
// is made from FFmpeg's test sources (10 s at 1080p30 encoded as "Hoch",
// then repeated by stream copy to 10 minutes in Ravelo's fragmented
// container), so no 10 minutes of encoding are needed. Files go below
// `work_dir`.
void bench_finish(const std::string& work_dir);

}  // namespace ravelo::bench
