#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/fd_posix.h"
#include "platform/fs.h"

namespace ravelo::platform {
namespace {

// A variable set to the empty string counts as unset, so callers go on to their fallback instead
// of building paths from an empty base.
std::optional<std::string> env_value(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> config_home() {
  if (auto xdg = env_value("XDG_CONFIG_HOME")) return xdg;
  if (auto home = env_value("HOME")) return join_path(*home, ".config");
  return std::nullopt;
}

// The value of XDG_VIDEOS_DIR as xdg-user-dirs writes it: "$HOME/yyy" or
// "/yyy", in double quotes, with backslash escapes. Anything else is ignored.
std::optional<std::string> videos_from_user_dirs(const std::string& config, const std::string& home) {
  // A missing file and an unreadable one both mean "no setting"; the caller then uses its default.
  auto file = read_file(join_path(config, "user-dirs.dirs"));
  if (!file) return std::nullopt;
  std::string_view rest = *file;
  std::optional<std::string> found;
  while (!rest.empty()) {
    const auto eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    // Without a final newline the last line is still parsed: substr(0, npos) takes all that is
    // left, and the emptied rest ends the loop.
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    constexpr std::string_view key = "XDG_VIDEOS_DIR=";
    if (!line.starts_with(key)) continue;
    line.remove_prefix(key.size());
    if (line.size() < 2 || line.front() != '"') continue;
    std::string value;
    bool closed = false;
    // Starts at 1 to step over the opening quote. A backslash takes the next character literally,
    // so an escaped quote does not close the value; text after the closing quote is ignored.
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) continue;
    if (value.starts_with("$HOME")) {
      // "$HOME" has five characters and must be followed by a slash or nothing, so "$HOMEDIR/x" is
      // skipped. With home "/home/u", "$HOME/Filme" becomes "/home/u/Filme".
      if (value.size() > 5 && value[5] != '/') continue;
      value = home + value.substr(5);
    } else if (!value.starts_with('/')) {
      continue;
    }
    found = value;  // the last assignment wins, as in the shell
  }
  return found;
}

}  // namespace

// An empty base gives the component unchanged, so a relative name does not turn into one under the
// root. "a" and "a/" joined with "b" both give "a/b".
std::string join_path(std::string_view base, std::string_view component) {
  std::string path(base);
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
  return path;
}

std::optional<std::string> known_folder(KnownFolder folder) {
  const auto home = env_value("HOME");
  switch (folder) {
    case KnownFolder::roaming_app_data:
      return config_home();
    case KnownFolder::profile:
      return home;
    case KnownFolder::videos: {
      // HOME is needed even when XDG_CONFIG_HOME is set, both to expand "$HOME" and for the
      // fallback folder.
      if (!home) return std::nullopt;
      if (auto config = config_home()) {
        if (auto videos = videos_from_user_dirs(*config, *home)) return videos;
      }
      return join_path(*home, "Videos");
    }
  }
  return std::nullopt;
}

Status create_directories(const std::string& path) {
  // An empty path names the current folder, which exists.
  if (path.empty()) return {};
  std::size_t pos = 0;
  while (pos != std::string::npos) {
    // Each round extends the prefix to the next slash: "/a/b" tries "/a", then "/a/b", where find
    // gives npos and the loop ends. Searching from pos + 1 skips a leading slash, so no empty
    // prefix is tried.
    pos = path.find('/', pos + 1);
    const std::string prefix = path.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0777) == 0) continue;
    // Saved at once because the stat below may overwrite errno.
    const int code = errno;
    struct stat st {};
    if (code == EEXIST && ::stat(prefix.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) continue;
      // Something other than a folder is in the way: as the last component it is reported as
      // existing, further up as "not a directory".
      return fail(os_error(pos == std::string::npos ? EEXIST : ENOTDIR));
    }
    return fail(os_error(code));
  }
  return {};
}

Result<std::string> read_file(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.is_open()) return fail(last_os_error());
  std::string bytes;
  struct stat st {};
  // The size only saves reallocations. The loop reads until read_fd gives 0, so a file that grows
  // or reports size 0 is still read to its end.
  if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    auto n = read_fd(fd.get(), buffer);
    if (!n) return fail(std::move(n.error()));
    if (*n == 0) return bytes;
    bytes.append(buffer, *n);
  }
}

Status write_file(const std::string& path, std::string_view bytes) {
  // O_TRUNC drops the old content at open, so a write that fails later leaves a partial file.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.is_open()) return fail(last_os_error());
  if (auto written = write_fd_all(fd.get(), bytes); !written) return written;
  // Some file systems report a failed write only at close, so its result is the result of the
  // whole call.
  return fd.close();
}

Result<std::uint64_t> file_length(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(last_os_error());
  return static_cast<std::uint64_t>(st.st_size);
}

Status replace_file(const std::string& from, const std::string& to) {
  // Replaces an existing target in one step. Both paths must lie on the same file system,
  // otherwise rename fails.
  if (::rename(from.c_str(), to.c_str()) != 0) return fail(last_os_error());
  return {};
}

Result<bool> create_new_file(const std::string& path) {
  // O_EXCL joins the check and the creation in one step, so of two callers racing for a name only
  // one gets true.
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.is_open()) {
    if (auto closed = fd.close(); !closed) return fail(std::move(closed.error()));
    return true;
  }
  if (errno == EEXIST) return false;
  return fail(last_os_error());
}

Status shorten_file(const std::string& path, std::uint64_t length) {
  if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return fail(os_error(EINVAL));
  if (::truncate(path.c_str(), static_cast<off_t>(length)) != 0) return fail(last_os_error());
  return {};
}

Status remove_file(const std::string& path) {
  // A file that is already gone counts as removed.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fail(last_os_error());
  return {};
}

Result<std::uint64_t> free_disk_space(const std::string& path) {
  struct statvfs st {};
  if (::statvfs(path.c_str(), &st) != 0) return fail(last_os_error());
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of
  // 4096 give 4096000 bytes. The cast comes first so that the product is computed in 64 bits.
  return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

Result<ReadOnlyFile> ReadOnlyFile::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(last_os_error());
  return ReadOnlyFile(fd);
}

void ReadOnlyFile::close() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  // The -1 marks the file as closed, so a second close() does nothing.
  handle_ = -1;
}

Result<std::uint64_t> ReadOnlyFile::length() const {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) return fail(last_os_error());
  return static_cast<std::uint64_t>(st.st_size);
}

Result<std::string> ReadOnlyFile::read_at(std::uint64_t offset, std::size_t length) const {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return std::string();
  std::string bytes(length, '\0');
  std::size_t done = 0;
  while (done < length) {
    const auto at = static_cast<off_t>(offset + done);
    if (at < 0) break;  // past what off_t holds: nothing there
    const ssize_t n = ::pread(static_cast<int>(handle_), bytes.data() + done, length - done, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error());
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  // A result shorter than asked means the end was reached: 100 bytes at offset 90 of a 120-byte
  // file give 30.
  bytes.resize(done);
  return bytes;
}

bool path_exists(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link without a target reads as absent, as does a path that
  // may not be searched.
  return ::stat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace ravelo::platform
