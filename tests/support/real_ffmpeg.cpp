/*
 * Locates the FFmpeg that the tests run and finds boxes in the MP4 files it writes.
 */
#include "real_ffmpeg.h"

#include "platform/fs.h"
#include "platform/system.h"
#include "platform/this_process.h"

namespace ravelo::testing {

std::string real_ffmpeg() {
  return platform::is_windows ? platform::join_path(platform::executable_dir(), "ffmpeg.exe") : "ffmpeg";
}

// `nth` counts from 0 and goes down only on a matching type.
std::optional<std::uint64_t> top_level_box(const std::string& bytes, const std::string& type, int nth) {
  std::size_t at = 0;
  while (at + 8 <= bytes.size()) {
    // Without the unsigned step, bytes from 0x80 up would spread their sign into the higher bits.
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    const std::uint32_t size = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
    if (bytes.compare(at + 4, 4, type) == 0 && nth-- == 0) return at;
    // A size below the 8-byte header would stall the walk or put it inside the header.
    if (size < 8) return std::nullopt;
    at += size;
  }
  return std::nullopt;
}

}  // namespace ravelo::testing
