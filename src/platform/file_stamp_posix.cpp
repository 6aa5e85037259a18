/*
 * Stamps a file with its size and its write time in nanoseconds: 2 s and 5 ns become 2000000005.
 */
#include <sys/stat.h>

#include <cerrno>

#include "platform/file_stamp.h"

namespace ravelo::platform {

Result<FileStamp> file_stamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(os_error(errno));
  return FileStamp{static_cast<std::uint64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace ravelo::platform
