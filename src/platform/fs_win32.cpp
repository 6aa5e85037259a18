#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/fs.h"
#include "platform/win32_support.h"

namespace ravelo::platform {
namespace {

using win32::Handle;
using win32::wide;

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_drive_designator(std::string_view s) {
  return s.size() == 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// Skips `count` components after `pos` (the server and share of a UNC path).
std::size_t skip_components(std::string_view path, std::size_t pos, int count) {
  // Steps over at most one separator per component and stops at the end of the text, so the result
  // never exceeds path.size(). For "\\srv\share\dir" with pos 2 and count 2 it gives 12, the index
  // of "dir".
  for (int i = 0; i < count && pos < path.size(); ++i) {
    while (pos < path.size() && !is_separator(path[pos])) ++pos;
    if (pos < path.size()) ++pos;
  }
  return pos;
}

// Length of the part of `path` that cannot be created: "C:\", "\",
// "\\server\share\", "\\?\C:\", "\\?\UNC\server\share\".
std::size_t root_length(std::string_view path) {
  std::size_t pos = 0;
  // This longer prefix must be tested before the plain UNC form below, which also begins with two
  // separators.
  if (path.size() >= 4 && is_separator(path[0]) && is_separator(path[1]) &&
      (path[2] == '?' || path[2] == '.') && is_separator(path[3])) {
    pos = 4;
    const std::string_view rest = path.substr(pos);
    // Here server and share follow "UNC\", four characters on: "\\?\UNC\srv\share\dir" is scanned
    // from 8 and gives 18.
    if (rest.size() >= 4 && (rest.starts_with("UNC") || rest.starts_with("unc")) && is_separator(rest[3])) {
      return skip_components(path, pos + 4, 2);
    }
    if (rest.size() >= 2 && is_drive_designator(rest.substr(0, 2))) {
      pos += 2;
      // "\\?\C:\dir" gives 7, and "\\?\C:" without a separator gives 6.
      return pos < path.size() && is_separator(path[pos]) ? pos + 1 : pos;
    }
    // Any other name after the prefix counts as the root by its first component.
    return skip_components(path, pos, 1);
  }
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    return skip_components(path, 2, 2);
  }
  if (path.size() >= 2 && is_drive_designator(path.substr(0, 2))) {
    // "C:\dir" gives 3. "C:dir" gives 2, because it is relative to the current folder of that
    // drive.
    return path.size() > 2 && is_separator(path[2]) ? 3 : 2;
  }
  return !path.empty() && is_separator(path[0]) ? 1 : 0;
}

DWORD attributes_of(const std::string& path) { return GetFileAttributesW(wide(path).c_str()); }

bool is_existing_directory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // The first test is needed because INVALID_FILE_ATTRIBUTES has all bits set and would pass as a
  // folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

Status create_one_directory(const std::string& path) {
  const std::wstring w = wide(path);
  if (CreateDirectoryW(w.c_str(), nullptr)) return {};
  // Read before is_existing_directory, whose own system call may replace the code.
  const DWORD code = GetLastError();
  // A folder there is fine; a file in the way is not.
  if ((code == ERROR_ALREADY_EXISTS || code == ERROR_ACCESS_DENIED) && is_existing_directory(w)) return {};
  return fail(os_error(static_cast<int>(code)));
}

// FileRenameInfoEx (Windows 10 1607); mingw's headers hide it behind a
// version test that _WIN32_WINNT values never pass.
constexpr auto file_rename_info_ex = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// Rename with POSIX semantics: replaces a target that is still open
// elsewhere, where MoveFileExW gives access denied.
DWORD rename_by_handle(const std::wstring& from, const std::wstring& to) {
  // Renaming through a handle needs the DELETE right on the source.
  Handle file(CreateFileW(from.c_str(), DELETE | SYNCHRONIZE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return GetLastError();
  const std::size_t name_bytes = to.size() * sizeof(wchar_t);
  // FILE_RENAME_INFO ends in a one-character name array, so adding the name's bytes leaves room
  // for a terminator, which the zero-filled vector supplies.
  std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
  info->RootDirectory = nullptr;
  // Counted in bytes and without the terminator: a name of 10 characters gives 20.
  info->FileNameLength = static_cast<DWORD>(name_bytes);
  std::memcpy(info->FileName, to.data(), name_bytes);
  if (!SetFileInformationByHandle(file.get(), file_rename_info_ex, info, static_cast<DWORD>(buffer.size()))) {
    // The return value is formed before the handle is destroyed, so closing it cannot change the
    // code.
    return GetLastError();
  }
  return ERROR_SUCCESS;
}

}  // namespace

std::string join_path(std::string_view base, std::string_view component) {
  std::string path(base);
  // A bare drive gets no separator: "C:" and "x" give "C:x", relative to that drive's current
  // folder, where "C:\x" would name its root. "C:\a" and "b" give "C:\a\b".
  if (!path.empty() && !is_separator(path.back()) && !is_drive_designator(path)) path += '\\';
  path += component;
  return path;
}

std::optional<std::string> known_folder(KnownFolder folder) {
  // A valid default keeps the pointer usable for a value outside the cases below.
  const KNOWNFOLDERID* id = &FOLDERID_Profile;
  switch (folder) {
    case KnownFolder::roaming_app_data:
      id = &FOLDERID_RoamingAppData;
      break;
    case KnownFolder::videos:
      id = &FOLDERID_Videos;
      break;
    case KnownFolder::profile:
      id = &FOLDERID_Profile;
      break;
  }
  PWSTR buffer = nullptr;
  const HRESULT result = SHGetKnownFolderPath(*id, 0, nullptr, &buffer);
  std::optional<std::string> path;
  if (result == S_OK && buffer != nullptr) path = win32::narrow(buffer);
  // The buffer is ours to free whatever the result.
  CoTaskMemFree(buffer);
  return path;
}

// An existing folder returns before any creation is tried. Otherwise the prefixes after the root
// are made from the outside in: "C:\a\b" tries "C:\a", then "C:\a\b". A failure stops there and
// leaves the folders made so far.
Status create_directories(const std::string& path) {
  // An empty path names the current folder, which exists.
  if (path.empty() || is_existing_directory(wide(path))) return {};
  std::size_t pos = root_length(path);
  while (pos < path.size()) {
    std::size_t end = pos;
    while (end < path.size() && !is_separator(path[end])) ++end;
    // Doubled separators give an empty component, which is skipped.
    if (end > pos) {
      if (auto created = create_one_directory(path.substr(0, end)); !created) return created;
    }
    // Steps over the separator; after the last component this passes path.size() and ends the
    // loop.
    pos = end + 1;
  }
  return {};
}

Result<std::string> read_file(const std::string& path) {
  Handle file(CreateFileW(wide(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return fail(last_os_error());
  std::string bytes;
  LARGE_INTEGER size{};
  // The size only reserves memory. The end is decided by a successful read of 0 bytes, so a file
  // that changes size meanwhile is still read to its end.
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) return fail(last_os_error());
    if (n == 0) break;
    bytes.append(buffer, n);
  }
  return bytes;
}

Status write_file(const std::string& path, std::string_view bytes) {
  // CREATE_ALWAYS empties an existing file at once, so a write that fails later leaves a partial
  // file.
  Handle file(CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return fail(last_os_error());
  if (auto written = win32::write_handle_all(file.get(), bytes); !written) return written;
  // Closed explicitly so that a failure at this point still reaches the caller.
  if (!CloseHandle(file.release())) return fail(last_os_error());
  return {};
}

Result<std::uint64_t> file_length(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return fail(last_os_error());
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301.
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

Result<ReadOnlyFile> ReadOnlyFile::open(const std::string& path) {
  HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, not as null.
  if (!win32::is_valid(file)) return fail(last_os_error());
  return ReadOnlyFile(reinterpret_cast<std::intptr_t>(file));
}

void ReadOnlyFile::close() {
  // As an integer, INVALID_HANDLE_VALUE is -1, so that value can mark a closed file and a second
  // close() does nothing.
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

Result<std::uint64_t> ReadOnlyFile::length() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(reinterpret_cast<HANDLE>(handle_), &size)) return fail(last_os_error());
  return static_cast<std::uint64_t>(size.QuadPart);
}

Result<std::string> ReadOnlyFile::read_at(std::uint64_t offset, std::size_t length) const {
  std::string bytes(length, '\0');
  std::size_t done = 0;
  while (done < length) {
    // An OVERLAPPED with an offset reads there without moving a shared position.
    OVERLAPPED at{};
    // The unsigned sum can wrap around; the test below notices this by a position smaller than
    // offset.
    const std::uint64_t position = offset + done;
    // Beyond what a file offset can hold there is nothing to read.
    if (position < offset || position > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) break;
    // The offset travels in two 32-bit halves: 5000000000 becomes low 705032704 and high 1.
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const std::size_t rest = length - done;
    // ReadFile takes a 32-bit length, so large requests go in steps of at most 1 GiB; 3 GiB take
    // at least three rounds.
    const DWORD chunk = rest > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest);
    DWORD n = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), bytes.data() + done, chunk, &n, &at)) {
      // With an OVERLAPPED, a read at or beyond the end fails with this code instead of succeeding
      // with 0 bytes. Both count as the end, not as an error.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return fail(last_os_error());
    }
    if (n == 0) break;
    done += n;
  }
  // Cuts off the zeros that no read filled, so a result shorter than length tells the caller that
  // the end was reached.
  bytes.resize(done);
  return bytes;
}

Status replace_file(const std::string& from, const std::string& to) {
  const std::wstring source = wide(from);
  const std::wstring target = wide(to);
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
  if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
  const DWORD code = GetLastError();
  if (code != ERROR_ACCESS_DENIED) return fail(os_error(static_cast<int>(code)));
  const DWORD second = rename_by_handle(source, target);
  if (second == ERROR_SUCCESS) return {};
  // From the second attempt only "not empty" is passed on; every other failure is reported as the
  // access denied of the first.
  return fail(os_error(second == ERROR_DIR_NOT_EMPTY ? ERROR_DIR_NOT_EMPTY : ERROR_ACCESS_DENIED));
}

Result<bool> create_new_file(const std::string& path) {
  // CREATE_NEW checks and creates in one step, so of two callers racing for a name only one gets
  // true.
  Handle file(CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file) return true;
  const DWORD code = GetLastError();
  if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return false;
  // A folder of that name answers "access denied": the name is taken too.
  if (code == ERROR_ACCESS_DENIED && path_exists(path)) return false;
  return fail(os_error(static_cast<int>(code)));
}

Status shorten_file(const std::string& path, std::uint64_t length) {
  if (length > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) {
    return fail(os_error(ERROR_INVALID_PARAMETER));
  }
  Handle file(CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return fail(last_os_error());
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(length);
  if (!SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) || !SetEndOfFile(file.get())) {
    return fail(last_os_error());
  }
  if (!CloseHandle(file.release())) return fail(last_os_error());
  return {};
}

Status remove_file(const std::string& path) {
  if (DeleteFileW(wide(path).c_str())) return {};
  const DWORD code = GetLastError();
  // A missing file or a missing parent folder both count as removed.
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return {};
  return fail(os_error(static_cast<int>(code)));
}

Result<std::uint64_t> free_disk_space(const std::string& path) {
  ULARGE_INTEGER available{};
  // The first output is what the calling user may still use, with quotas taken into account, which
  // can be less than the volume's free space.
  if (!GetDiskFreeSpaceExW(wide(path).c_str(), &available, nullptr, nullptr)) return fail(last_os_error());
  return available.QuadPart;
}

// Files and folders both count. Any failure to get the attributes reads as absent, including a
// refused one.
bool path_exists(const std::string& path) { return attributes_of(path) != INVALID_FILE_ATTRIBUTES; }

bool is_directory(const std::string& path) { return is_existing_directory(wide(path)); }

}  // namespace ravelo::platform
