#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"

// Paths are std::string: UTF-8 on Windows (generalised UTF-8 for lone
// surrogates, see text.h), the native bytes on Linux.
namespace ravelo::platform {

// Appends `component` to `base` with the platform's separator, unless `base`
// is empty, already ends in a separator, or (Windows) is a bare drive
// designator such as "C:".
std::string join_path(std::string_view base, std::string_view component);

enum class KnownFolder { roaming_app_data, videos, profile };

// Windows: SHGetKnownFolderPath. Linux: $XDG_CONFIG_HOME or ~/.config,
// XDG_VIDEOS_DIR from user-dirs.dirs or ~/Videos, $HOME. Absent when the
// folder cannot be resolved.
std::optional<std::string> known_folder(KnownFolder folder);

// Creates the folder and every missing parent. An existing folder is fine.
Status create_directories(const std::string& path);

Result<std::string> read_file(const std::string& path);

// Creates or truncates the file and writes all bytes (no flush to disk).
// Windows: opened sharing read, write and delete access.
Status write_file(const std::string& path, std::string_view bytes);

// Length from the file's metadata; no data is read.
Result<std::uint64_t> file_length(const std::string& path);

// Renames `from` to `to`, replacing an existing file at `to`.
Status replace_file(const std::string& from, const std::string& to);

// Creates an empty file only when nothing exists at `path` (O_EXCL /
// CREATE_NEW), so two programs can never both take one name. False when
// something was there already.
Result<bool> create_new_file(const std::string& path);

// Cuts the file at `length` bytes (which must not be past its end).
Status shorten_file(const std::string& path, std::uint64_t length);

// Removes a file; one that is already gone is fine.
Status remove_file(const std::string& path);

// Bytes this user may still write on the drive that holds `path` (a folder
// or a file on it).
Result<std::uint64_t> free_disk_space(const std::string& path);

// A file opened for reads at any offset. Other programs may go on writing,
// renaming or deleting it meanwhile (Windows: opened sharing all access).
class ReadOnlyFile {
 public:
  static Result<ReadOnlyFile> open(const std::string& path);
  ReadOnlyFile(ReadOnlyFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
  ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile() { close(); }

  // The length now, from the open file's metadata.
  Result<std::uint64_t> length() const;
  // Up to `length` bytes from `offset`; fewer only at the end of the file.
  Result<std::string> read_at(std::uint64_t offset, std::size_t length) const;

 private:
  explicit ReadOnlyFile(std::intptr_t handle) : handle_(handle) {}
  void close();
  std::intptr_t handle_;  // a descriptor or a HANDLE; -1 when closed
};

bool path_exists(const std::string& path);
bool is_directory(const std::string& path);

}  // namespace ravelo::platform
