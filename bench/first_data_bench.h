#pragma once

#include <string>

// Ctrl+R to the first data in the file: what the shortcut starts (the
// background start, with the probe cached as after the window's first
// listing) against the same FFmpeg command started directly.
namespace ravelo::bench {

void bench_first_data(const std::string& work_dir);

}  // namespace ravelo::bench
