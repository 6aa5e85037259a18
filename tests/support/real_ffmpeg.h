#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The real FFmpeg and the files it writes, as the tests use them.
namespace ravelo::testing {

// The program both platforms record with here: under wine, the Windows
// FFmpeg beside the tests.
std::string real_ffmpeg();

// Offset of the `nth` top-level box of `type` in an MP4 file's bytes, by a
// plain walk over 32-bit sizes (FFmpeg writes no others for small files).
std::optional<std::uint64_t> top_level_box(const std::string& bytes, const std::string& type, int nth = 0);

}  // namespace ravelo::testing
