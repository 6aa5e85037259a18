#pragma once

namespace ravelo::bench {

// What the window would record with on this machine for each quality level
// at 1920x1080 and 30 and 60 frames per second: the encoder survey and the
// preset measurement as the window runs them (low priority, its bounds,
// each level measured from an empty cache), under the cores this process
// may use. One line each, for bench/run to read:
//   FPS LEVEL ENCODER PRESET keeps-up|falls-behind|stand-in MEASURE_MS
// Uses "ffmpeg" from PATH.
void bench_preset_plan();

}  // namespace ravelo::bench
