/*
 * Lists a folder's newest recordings by the seconds in their file names, not by the files' own
 * times. The names are filtered, sorted and cut to the wanted count first, so the length reader,
 * if given, is called just for the files that are left. An empty folder name or a folder that
 * cannot be listed gives an empty list.
 */
#include "recorder/session/recent_recordings.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/fs.h"
#include "platform/text.h"

namespace ravelo {
namespace {

// The seconds of "ravelo-<digits>.mp4", nothing for any other name.
std::optional<std::uint64_t> recording_number(std::string_view name) {
  constexpr std::string_view prefix = "ravelo-";
  constexpr std::string_view suffix = ".mp4";
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return std::nullopt;
  // The subtraction cannot wrap: prefix and suffix cannot overlap, so a matching name has at least
  // 11 characters. "ravelo-.mp4" leaves no digits and is refused.
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A number too large for 64 bits is refused here.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::vector<RecentRecording> pick_recent_recordings(const std::string& folder,
                                                    std::span<const platform::FolderEntry> files,
                                                    std::size_t count) {
  // The pointers refer into `files`, so sorting copies no entries.
  std::vector<std::pair<std::uint64_t, const platform::FolderEntry*>> numbered;
  for (const auto& file : files) {
    if (auto number = recording_number(file.name)) numbered.emplace_back(*number, &file);
  }
  std::sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) {
    // Newest first. Equal numbers, as in "ravelo-7.mp4" and "ravelo-007.mp4", go by name, so the
    // result does not depend on the order of `files`.
    return a.first != b.first ? a.first > b.first : a.second->name < b.second->name;
  });
  if (numbered.size() > count) numbered.resize(count);
  std::vector<RecentRecording> picked;
  for (const auto& [number, file] : numbered) {
    picked.push_back({platform::join_path(folder, file->name), text::path_to_text(file->name),
                      file->size_bytes, std::nullopt});
  }
  return picked;
}

std::vector<RecentRecording> recent_recordings(const std::string& folder,
                                               const LengthReader& read_length,
                                               std::size_t count) {
  if (folder.empty()) return {};
  auto files = platform::list_files(folder);
  if (!files) return {};
  auto picked = pick_recent_recordings(folder, *files, count);
  if (read_length) {
    for (auto& recording : picked) recording.length_seconds = read_length(recording.path);
  }
  return picked;
}

}  // namespace ravelo
