#include "platform/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs.h"
#include "platform/this_process.h"

namespace ravelo::platform {
namespace {

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

// A text with a slash is a path; a bare name is looked for beside this
// executable, then in each PATH folder (an empty entry, the current folder,
// is not searched).
Result<std::string> find_program(std::string_view program) {
  if (program.empty()) return fail(os_error(ENOENT));
  if (program.find('/') != std::string_view::npos) return std::string(program);
  const std::string own = join_path(executable_dir(), program);
  if (is_executable_file(own)) return own;
  if (auto path = get_env("PATH")) {
    std::string_view rest = *path;
    while (true) {
      const auto colon = rest.find(':');
      const std::string_view dir = rest.substr(0, colon);
      if (!dir.empty()) {
        std::string candidate = join_path(dir, program);
        if (is_executable_file(candidate)) return candidate;
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return fail(os_error(ENOENT));
}

}  // namespace ravelo::platform
