#pragma once

namespace ravelo::bench {

// The x264 preset measurement as the window runs it (low priority), for
// each quality level at 1920x1080 and 30 and 60 frames per second: how long
// it takes, against the seconds of test picture it encodes, and what it
// chose. Uses "ffmpeg" from PATH.
void bench_calibration();

}  // namespace ravelo::bench
