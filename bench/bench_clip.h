#pragma once

#include <string>
#include <string_view>
#include <vector>

// Recordings for the finishing benchmarks, made by the real FFmpeg as
// Ravelo's would write them.
namespace ravelo::bench {

// Runs "ffmpeg" with `arguments`; gives up (saying `what`) unless it exits 0.
void run_ffmpeg(const std::vector<std::string>& arguments, std::string_view what);

// `seconds` of a moving test picture at `size` ("640x360") with a tone, encoded
// as "Hoch" encodes, into `dir`/clip.mp4.
std::string make_clip(const std::string& dir, std::string_view size, int seconds);

// The clip repeated into a fragmented recording of `seconds` in Ravelo's
// container at `path`.
void make_recording(const std::string& clip, int clip_seconds, int seconds, const std::string& path);

}  // namespace ravelo::bench
