#pragma once

#include <string>

namespace ravelo::bench {

// Memory while FFmpeg floods its error output: the resident size of this
// process, which holds the session and its reader thread, from early in a
// 200 MiB flood of the fake FFmpeg to its end.
void bench_flood(const std::string& work_dir);

}  // namespace ravelo::bench
