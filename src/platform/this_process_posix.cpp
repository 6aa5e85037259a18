/*
 * Answers questions about the running process through POSIX calls and the /proc file system. The
 * standard streams are reached as descriptors 0, 1 and 2 through the shared descriptor helpers, so
 * no stdio buffer lies in between. The environment functions work directly on the C library's
 * environment.
 */
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <mutex>

#include "platform/fd_posix.h"
#include "platform/this_process.h"

namespace ravelo::platform {

// The folder is worked out on the first call and kept, an empty result after a failure included.
// readlink adds no terminating zero, so its return value sets the length. "/opt/app/bin" gives
// "/opt/app", while "/app" gives "/" rather than an empty string.
std::string executable_dir() {
  static const std::string dir = [] {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return std::string();
    path.resize(static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
  }();
  return dir;
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

Result<std::size_t> read_stdin(std::span<char> buffer) { return read_fd(0, buffer); }

Status write_stdout(std::string_view bytes) { return write_fd_all(1, bytes); }
Status write_stderr(std::string_view bytes) { return write_fd_all(2, bytes); }

std::int64_t current_process_id() { return ::getpid(); }

// A write to a pipe whose reader has gone must fail with EPIPE, not end us.
void ignore_broken_pipes() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

std::optional<std::string> get_env(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  // Copied because a later setenv or unsetenv may invalidate the pointer getenv returned.
  return std::string(value);
}

void set_env(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }

void unset_env(const std::string& name) { ::unsetenv(name.c_str()); }

}  // namespace ravelo::platform
