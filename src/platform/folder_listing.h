#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"

namespace ravelo::platform {

struct FolderEntry {
  std::string name;  // UTF-8 on Windows, the native bytes elsewhere
  std::uint64_t size_bytes = 0;
  bool operator==(const FolderEntry&) const = default;
};

// The regular files directly inside `folder` with their lengths, in no
// particular order; an entry that vanishes while it is read is left out.
Result<std::vector<FolderEntry>> list_files(const std::string& folder);

}  // namespace ravelo::platform
