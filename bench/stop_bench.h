#pragma once

#include <string>

namespace ravelo::bench {

// Stop latency: how long stop_recording takes, against how long FFmpeg
// itself takes from "q" to its exit, both after the same recording time.
// With the fake FFmpeg (known finish delay) and with the real one
// (x11grab + PulseAudio). Recordings go below `work_dir`.
void bench_stop(const std::string& work_dir);

}  // namespace ravelo::bench
