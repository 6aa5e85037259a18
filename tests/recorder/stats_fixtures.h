#pragma once

#include <string_view>

// FFmpeg 5.1's error output of real recordings (Ravelo's command line,
// x11grab + pulse under Xvfb), byte for byte.
namespace ravelo::fixtures {
// 1280x800 at 30 fps, "Niedrig": a few drops and duplicates at the start, then steady.
extern const std::string_view ffmpeg_stats_normal;
// 3840x2160 at 60 fps, "Hoch": far behind, lines seconds apart.
extern const std::string_view ffmpeg_stats_4k_behind;
// 1920x1080 at 60 fps, "Mittel" on a busy machine: speed about 1, but most frames duplicates.
extern const std::string_view ffmpeg_stats_1080p_duplicates;
}  // namespace ravelo::fixtures
