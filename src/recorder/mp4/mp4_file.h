#pragma once

#include <string>

#include "platform/error.h"
#include "recorder/mp4/mp4_reader.h"

namespace ravelo {

// The summary of the MP4 file at `path`, read through bounded reads (never
// the whole file). Fails when the file cannot be opened or read, or is not
// an MP4 at all.
Result<Mp4Summary> read_mp4_file(const std::string& path);

}  // namespace ravelo
