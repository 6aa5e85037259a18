#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/folder_listing.h"

namespace ravelo {

struct RecentRecording {
  std::string path;
  std::string name;
  std::uint64_t size_bytes = 0;
  std::optional<double> length_seconds;  // when the file's own index tells it

  bool operator==(const RecentRecording&) const = default;
};

// Reads a recording's length; nothing when it cannot tell.
using LengthReader = std::function<std::optional<double>(const std::string& path)>;

// The newest `count` recordings among a folder's files: names of the form
// Ravelo gives ("ravelo-<unix seconds>.mp4"), newest (largest number) first.
// Lengths are left empty.
std::vector<RecentRecording> pick_recent_recordings(const std::string& folder,
                                                    std::span<const platform::FolderEntry> files,
                                                    std::size_t count = 5);

// The same for the folder on disk, with the lengths from `read_length`
// (only for the files picked). A folder that cannot be read gives none.
std::vector<RecentRecording> recent_recordings(const std::string& folder,
                                               const LengthReader& read_length = {},
                                               std::size_t count = 5);

}  // namespace ravelo
