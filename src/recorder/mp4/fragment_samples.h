#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"
#include "recorder/mp4/mp4_reader.h"

// A fragmented MP4 as FFmpeg writes it (ftyp, an index without samples,
// then fragments of moof and mdat, perhaps an mfra), read into one sample
// table per track: where each sample's bytes lie and how long it lasts.
// Pure: the file comes through a ReadAt.
namespace ravelo::mp4 {

struct Chunk {
  std::uint64_t offset = 0;           // the first sample's first byte in the file
  std::uint32_t samples = 0;
  std::uint32_t description = 1;      // the sample description (stsd entry) it uses
};

struct TrackSamples {
  std::uint32_t track_id = 0;
  std::vector<std::uint32_t> sizes;
  std::vector<std::uint32_t> durations;           // in the track's time scale
  std::vector<std::int64_t> composition_offsets;  // one per sample
  bool signed_offsets = false;                    // some trun said so (version 1)
  std::vector<std::uint32_t> sync_samples;        // numbered from 1
  std::vector<Chunk> chunks;
};

struct FragmentedRecording {
  std::uint64_t moov_offset = 0;
  std::string moov;                        // the whole initial index box
  std::vector<std::uint64_t> old_headers;  // moof and mfra boxes: their offsets
  std::uint64_t whole_size = 0;            // where the last whole fragment (or mfra) ends
  std::vector<TrackSamples> tracks;        // in the order of the index's trak boxes
};

// Fails with a short German reason for a file of any other layout. A cut
// last fragment (its moof or media not whole) is left out, and whole_size
// then ends before it.
Result<FragmentedRecording> read_fragmented_recording(std::uint64_t file_size, const ReadAt& read_at);

}  // namespace ravelo::mp4
