#pragma once

#include <string>

namespace ravelo::bench {

// The stop's work after FFmpeg's exit with the in-place finish: the check
// of the file, the finish and the check of the result, for fragmented
// recordings of 24 s, 2, 10 and 60 minutes (30 fps, one-second fragments,
// one sound track). Made by repeating a 10 s clip at 640x360 by stream
// copy: the finish's cost follows the number of samples and fragments,
// not the bytes of a sample. Timed twice: with the file settled on the
// drive (as all but the last half minute of a long recording is) and just
// written (every byte still to be flushed by the sync). Files go below
// `work_dir`.
void bench_in_place_finish(const std::string& work_dir);

}  // namespace ravelo::bench
