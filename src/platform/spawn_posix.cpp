/*
 * Turns a program text and its arguments into a running child and hands back its pid with the
 * parent's pipe ends. The path, the argument array and the descriptors are all prepared before the
 * fork. An extra pipe then reports how the start went: the parent blocks on it until it closes,
 * which means success, or delivers an error code, after which the failed child is reaped.
 */
#include "platform/spawn_posix.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

#include "platform/exec_child_posix.h"
#include "platform/program_search.h"
#include "platform/this_process.h"

namespace ravelo::platform::posix {
namespace {

// The child's end of one standard stream (none: inherit) and the parent's end.
struct StreamSetup {
  UniqueFd child_end;
  UniqueFd parent_end;
};

Result<StreamSetup> setup_stream(Stdio mode, bool child_reads) {
  StreamSetup setup;
  if (mode == Stdio::null) {
    const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd < 0) return fail(last_os_error());
    setup.child_end = UniqueFd(fd);
  } else if (mode == Stdio::piped) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return fail(last_os_error());
    // For stdin the child takes the read end and the parent keeps the write end; for stdout and
    // stderr it is the other way round.
    setup.child_end = UniqueFd(child_reads ? fds[0] : fds[1]);
    setup.parent_end = UniqueFd(child_reads ? fds[1] : fds[0]);
  }
  return setup;
}

}  // namespace

Result<int> wait_blocking(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(last_os_error());
  }
  return exit_code_of(status);
}

Result<Spawned> spawn_process(std::string_view program, std::span<const std::string> arguments,
                              const SpawnOptions& options, bool bounded) {
  ignore_broken_pipes();
  auto path = find_program(program);
  if (!path) return fail(std::move(path.error()));

  std::vector<std::string> argv_storage;
  argv_storage.reserve(arguments.size() + 1);
  argv_storage.emplace_back(program);
  argv_storage.insert(argv_storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // Pointers are taken only once argv_storage is complete, since a reallocation would move the
  // strings and leave them dangling.
  for (auto& a : argv_storage) argv.push_back(a.data());
  argv.push_back(nullptr);

  auto in = setup_stream(options.in, true);
  if (!in) return fail(std::move(in.error()));
  auto out = setup_stream(options.out, false);
  if (!out) return fail(std::move(out.error()));
  auto err = setup_stream(options.err, false);
  if (!err) return fail(std::move(err.error()));
  int error_fds[2];
  if (::pipe2(error_fds, O_CLOEXEC) != 0) return fail(last_os_error());
  UniqueFd error_read(error_fds[0]);
  UniqueFd error_write(error_fds[1]);

  struct rlimit limit {};
  // A limit of 1024 gives 1024; an unlimited, unreadable or larger one is capped at 65536.
  const int fd_limit = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                               limit.rlim_cur < 65536
                           ? static_cast<int>(limit.rlim_cur)
                           : 65536;
  // Read before the fork, because getpid in the child would give the child's own id.
  const pid_t parent = ::getpid();
  const std::array<int, 3> streams = {in->child_end.get(), out->child_end.get(), err->child_end.get()};

  const pid_t pid = ::fork();
  if (pid < 0) return fail(last_os_error());
  if (pid == 0) {
    // A plain system call, safe between fork and exec; FFmpeg's threads
    // inherit it.
    if (options.low_priority) (void)::setpriority(PRIO_PROCESS, 0, 10);
    if (options.end_with_parent) {
      run_guardian(path->c_str(), argv.data(), streams, error_write.get(), parent, fd_limit);
    }
    exec_child(path->c_str(), argv.data(), streams, error_write.get(), bounded ? SIGKILL : 0,
               parent, fd_limit, bounded);
  }
  // Also here, so the group exists before anything could signal it.
  if (bounded) ::setpgid(pid, pid);

  // Drop the child's ends so end of stream reaches us when the child exits.
  in->child_end.reset();
  out->child_end.reset();
  err->child_end.reset();
  // While the parent held this write end open, the read below could never see end of file.
  error_write.reset();

  int code = 0;
  ssize_t n;
  // A successful exec closes the child's copy through O_CLOEXEC, so the read returns 0; a failed
  // start yields n > 0 with the error number in code.
  do {
    n = ::read(error_read.get(), &code, sizeof code);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    (void)wait_blocking(pid);
    return fail(os_error(code));
  }

  return Spawned{pid, std::move(in->parent_end), std::move(out->parent_end), std::move(err->parent_end)};
}

}  // namespace ravelo::platform::posix
