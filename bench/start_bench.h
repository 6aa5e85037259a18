#pragma once

namespace ravelo::bench {

// Start: build_app_state plus the first frame, against one FFmpeg device
// listing with the same program; with a saved configuration and without one.
// Uses the configuration folder of $HOME.
void bench_start();

}  // namespace ravelo::bench
