#pragma once

#include <cstdint>
#include <string>

#include "platform/error.h"

namespace ravelo::platform {

// Size and last-write time from a file's metadata. A file that is being
// rewritten in place (FFmpeg moving its index to the front) keeps its size
// but not its write time, so both together tell whether it is still changing.
struct FileStamp {
  std::uint64_t length = 0;
  std::int64_t modified = 0;  // in the platform's own units; only compared
  bool operator==(const FileStamp&) const = default;
};

Result<FileStamp> file_stamp(const std::string& path);

}  // namespace ravelo::platform
