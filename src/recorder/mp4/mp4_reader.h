#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"

// What an MP4 file holds, told from its boxes alone: no sample is decoded
// and only the headers of the few boxes that carry durations are read.
namespace ravelo {

struct Mp4Track {
  std::string handler;  // the hdlr type: "vide", "soun", ...
  double duration_seconds = 0;
};

struct Mp4Summary {
  bool complete = false;        // top-level boxes tile the file exactly, none cut short, a moov is present
  bool fragmented = false;      // moof boxes / mvex present
  bool index_at_front = false;  // moov before the first mdat
  std::vector<Mp4Track> tracks; // durations from mdhd, or summed from the fragments' sample durations
  double duration_seconds = 0;  // the longest track
  // One past the mdat of the last whole moof+mdat pair (0: none). A file
  // cut short there opens again: a moof cut inside stops a player at once.
  std::uint64_t whole_fragments_end = 0;
};

// Up to `length` bytes of the file from `offset`; fewer only at its end.
using ReadAt = std::function<std::string(std::uint64_t offset, std::size_t length)>;

// Fails only for something that is not an MP4 at all (empty, or the first
// box is none an MP4 starts with). A file cut short, or with garbage after
// some good boxes, is an MP4 that is not complete; a fragment counts only
// when its moof and the mdat after it are whole.
Result<Mp4Summary> read_mp4_summary(std::uint64_t file_size, const ReadAt& read_at);

}  // namespace ravelo
