// Any bytes as an MP4 file: the box reader asks only for bytes inside the
// file, never trusts a size, and gives a summary that holds together.
// The seeds are tiny files of FFmpeg's test sources (32x32 testsrc, a sine,
// libx264 + aac, 0.3 s): plain, faststart, fragmented, video-only
// fragmented, and the fragmented one cut after 1500 bytes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "recorder/mp4/mp4_reader.h"

namespace {

using ravelo::fuzz::require;

void check(std::string_view file) {
  std::uint64_t asked = 0;
  const auto summary = ravelo::read_mp4_summary(file.size(), [&](std::uint64_t offset, std::size_t length) {
    require(offset < file.size() && length <= file.size() - offset, "reads stay inside the file");
    asked += length;
    return std::string(file.substr(static_cast<std::size_t>(offset), length));
  });
  if (!summary) return;
  double longest = 0;
  for (const auto& track : summary->tracks) {
    require(std::isfinite(track.duration_seconds) && track.duration_seconds >= 0, "durations are real and not negative");
    require(track.handler.size() <= 4, "a handler is at most four characters");
    longest = std::max(longest, track.duration_seconds);
  }
  if (!summary->tracks.empty()) require(summary->duration_seconds == longest, "the duration is the longest track's");
  require(std::isfinite(summary->duration_seconds) && summary->duration_seconds >= 0, "the duration is real");
  require(summary->whole_fragments_end <= file.size(), "the whole fragments end inside the file");
  // A header read is 16 bytes at most, a box takes 8 bytes at least, and
  // boxes nest only a few levels deep: the reads stay linear in the file.
  require(asked <= 16 * file.size() + 64, "the reader does not read far more than the file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check(ravelo::fuzz::as_text(data, size));
  return 0;
}
