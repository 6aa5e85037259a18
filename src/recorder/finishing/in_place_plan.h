#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recorder/mp4/fragment_samples.h"
#include "recorder/mp4/mp4_reader.h"

// How a fragmented recording becomes an ordinary MP4 without a copy of its
// media: the steps of writes, in an order after each of which the file
// plays. Pure; in_place_finish applies them.
//
//  1. A cut last fragment is cut off (truncate). Still fragmented.
//  2. The new index goes after the last fragment as a `free` box, so every
//     reader skips it. Synced: its bytes are on the drive before any name
//     says what they are.
//  3. Its type becomes `moov`. Two indexes now; readers take the first,
//     the old fragmented one, and skip the second. Synced.
//  4. The commit: the old index's header (8 bytes, 16 past 4 GiB, in the
//     file's first sector) becomes that of one `free` box that spans every
//     fragment up to the new index. Readers skip straight to the new index,
//     whose chunk offsets point into the span. A plain rename of the old
//     index would not do: FFmpeg refuses a moof met before any index.
//     Synced.
//  5. Inside the span, each moof (and the mfra) becomes `free`. Synced.
//  6. The span shrinks back to the old index's own size, so the media
//     boxes are top-level boxes again among free ones. Synced.
// A crash between two syncs leaves one of these states on the drive; the
// writes between two syncs are each of a kind whose order does not matter.
namespace ravelo {

struct FileStep {
  enum class Kind { truncate, write, sync };
  Kind kind = Kind::sync;
  std::uint64_t offset = 0;  // truncate: the new length; write: where
  std::string bytes;          // write only
};

std::vector<FileStep> in_place_steps(const mp4::FragmentedRecording& file, const std::string& moov,
                                     std::uint64_t file_size);

// The file as the first `count` steps would leave it, for a check before a
// single byte is written: its size and its reads.
struct PlannedFile {
  std::uint64_t size = 0;
  ReadAt read_at;
};
PlannedFile planned_file(std::uint64_t file_size, ReadAt original, const std::vector<FileStep>& steps,
                         std::size_t count);

// Whether `after` is the ordinary file that `before` (the fragmented one)
// promises: whole, one index with the same tracks, the same durations.
bool finished_as_promised(const Mp4Summary& before, const Mp4Summary& after);

}  // namespace ravelo
