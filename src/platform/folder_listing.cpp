#include "platform/folder_listing.h"

#include <filesystem>
#include <system_error>

namespace ravelo::platform {

// std::filesystem is the same on both platforms; only the path's text form
// differs, and char8_t paths convert UTF-8 to the native form (UTF-16 on
// Windows, bytes unchanged elsewhere).
Result<std::vector<FolderEntry>> list_files(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator it(fs::path(std::u8string(folder.begin(), folder.end())), error);
  if (error) return fail(os_error(error.value()));
  std::vector<FolderEntry> entries;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) return fail(os_error(error.value()));
    std::error_code entry_error;
    if (!it->is_regular_file(entry_error)) continue;
    const std::uintmax_t size = it->file_size(entry_error);
    if (entry_error) continue;
    const std::u8string name = it->path().filename().u8string();
    entries.push_back({std::string(name.begin(), name.end()), static_cast<std::uint64_t>(size)});
  }
  return entries;
}

}  // namespace ravelo::platform
