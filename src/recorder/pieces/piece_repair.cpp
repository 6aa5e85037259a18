#include "recorder/pieces/piece_repair.h"

#include "platform/fs.h"
#include "recorder/finishing/recording_verdict.h"
#include "recorder/mp4/mp4_file.h"

namespace ravelo {

std::optional<Mp4Summary> playable_piece(const std::string& path) {
  auto file = read_mp4_file(path);
  if (!file) return std::nullopt;
  if (!file->complete) {
    // A moof cut inside stops FFmpeg's reader at the header; a cut mdat
    // would play, but its fragment counts for nothing anyway.
    if (!file->fragmented || file->whole_fragments_end == 0) return std::nullopt;
    if (!platform::shorten_file(path, file->whole_fragments_end)) return std::nullopt;
    file = read_mp4_file(path);
    if (!file || !file->complete) return std::nullopt;
  }
  if (!holds_picture(*file)) return std::nullopt;
  return std::move(*file);
}

}  // namespace ravelo
