#pragma once

#include <optional>
#include <string>

#include "recorder/mp4/mp4_reader.h"

namespace ravelo {

// A piece's file as a player can open it, mended where it can be: a
// fragmented file that ends inside a fragment (FFmpeg stopped by a full
// disk, or killed) is cut back to the end of its last whole fragment.
// Nothing when it cannot be made to open or holds no picture.
std::optional<Mp4Summary> playable_piece(const std::string& path);

}  // namespace ravelo
