#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>

#include "platform/fd_posix.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace ravelo::platform {
namespace {

int fd_of(std::intptr_t handle) { return static_cast<int>(handle); }

// A write to a pipe whose reader has gone must fail with EPIPE, not end us.
void ignore_sigpipe_once() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A text with a slash is a path; a bare name is looked for beside this
// executable, then in each PATH folder (an empty entry, the current folder,
// is not searched).
Result<std::string> resolve_program(std::string_view program) {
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
    setup.child_end = UniqueFd(child_reads ? fds[0] : fds[1]);
    setup.parent_end = UniqueFd(child_reads ? fds[1] : fds[0]);
  }
  return setup;
}

[[noreturn]] void write_errno_and_exit(int error_fd) {
  const int code = errno;
  [[maybe_unused]] const ssize_t ignored = ::write(error_fd, &code, sizeof code);
  ::_exit(127);
}

void close_from(int first, int error_fd, int fallback_limit) {
  auto close_span = [fallback_limit](int lo, int hi_inclusive) {
    if (lo > hi_inclusive) return;
    if (::close_range(static_cast<unsigned>(lo), static_cast<unsigned>(hi_inclusive), 0) == 0) return;
    const int hi = hi_inclusive < fallback_limit ? hi_inclusive : fallback_limit - 1;
    for (int fd = lo; fd <= hi; ++fd) ::close(fd);
  };
  close_span(first, error_fd - 1);
  close_span(error_fd + 1, 0x7FFFFFFF);
}

// Runs between fork and exec: async-signal-safe calls only.
[[noreturn]] void exec_child(const char* path, char* const* argv, std::array<int, 3> streams,
                             int error_fd, int death_signal, pid_t parent, int fd_limit,
                             bool own_group = false) {
  if (own_group) ::setpgid(0, 0);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGPIPE, &dfl, nullptr);
  sigaction(SIGINT, &dfl, nullptr);
  // With our standard streams closed the error pipe may sit on 0..2.
  if (error_fd < 3) error_fd = ::fcntl(error_fd, F_DUPFD_CLOEXEC, 3);

  if (death_signal != 0) {
    if (::prctl(PR_SET_PDEATHSIG, death_signal) != 0) write_errno_and_exit(error_fd);
    // The parent may have died before prctl took effect.
    if (::getppid() != parent) ::raise(death_signal);
  }

  // Move sources off 0..2 first so no dup2 overwrites another stream's source.
  for (int& fd : streams) {
    if (fd >= 0 && fd < 3) {
      fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
      if (fd < 0) write_errno_and_exit(error_fd);
    }
  }
  for (int target = 0; target < 3; ++target) {
    const int fd = streams[static_cast<std::size_t>(target)];
    if (fd >= 0 && ::dup2(fd, target) < 0) write_errno_and_exit(error_fd);
  }
  close_from(3, error_fd, fd_limit);

  ::execv(path, argv);
  write_errno_and_exit(error_fd);
}

// How long the guardian lets its program finish after the interrupt.
constexpr long guardian_finish_seconds = 5;

int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}

// The parent-death signal is sent again each time the child is handed on to
// another thread of its dying parent, and FFmpeg abandons its file on a
// second interrupt. So a child that must end with us runs under a guardian:
// a single-threaded copy of this process that starts the program, turns our
// death into exactly one SIGINT for it, and exits with its exit code. The
// program itself dies with the guardian (SIGKILL), so ending the guardian
// ends it. Runs after fork: async-signal-safe calls only.
[[noreturn]] void run_guardian(const char* path, char* const* argv, std::array<int, 3> streams,
                               int error_fd, pid_t parent, int fd_limit) {
  sigset_t waited;
  sigemptyset(&waited);
  for (int sig : {SIGCHLD, SIGUSR1, SIGINT, SIGTERM, SIGHUP}) sigaddset(&waited, sig);
  sigprocmask(SIG_SETMASK, &waited, nullptr);
  // Its own process group: a Ctrl+C in our terminal must not reach the
  // program as a second interrupt besides the one the guardian sends.
  ::setpgid(0, 0);
  if (::prctl(PR_SET_PDEATHSIG, SIGUSR1) != 0) write_errno_and_exit(error_fd);
  bool interrupt_now = ::getppid() != parent;

  const pid_t guardian = ::getpid();
  const pid_t program = ::_Fork();
  if (program < 0) write_errno_and_exit(error_fd);
  if (program == 0) exec_child(path, argv, streams, error_fd, SIGKILL, guardian, fd_limit);

  // Only the program holds the streams and the error pipe now.
  if (::close_range(3, ~0U, 0) != 0) {
    for (int fd = 3; fd < fd_limit; ++fd) ::close(fd);
  }
  bool interrupted = false;
  for (;;) {
    if (interrupt_now && !interrupted) {
      ::kill(program, SIGINT);
      interrupted = true;
    }
    // Once interrupted, the program gets a bounded time to finish its file;
    // one that hangs is ended (its file is written in fragments, so what it
    // wrote so far still plays).
    siginfo_t info;
    const timespec bound{guardian_finish_seconds, 0};
    const int sig = interrupted ? ::sigtimedwait(&waited, &info, &bound) : ::sigwaitinfo(&waited, &info);
    if (sig < 0 && interrupted && errno == EAGAIN) {
      ::kill(program, SIGKILL);
      continue;
    }
    if (sig == SIGCHLD) {
      int status = 0;
      if (::waitpid(program, &status, WNOHANG) == program) ::_exit(exit_code_of(status));
    } else if (sig > 0) {
      interrupt_now = true;
    }
  }
}

Error no_process() { return Error("no child process"); }

struct Spawned {
  pid_t pid = -1;
  UniqueFd in;
  UniqueFd out;
  UniqueFd err;
};

Result<int> wait_blocking(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(last_os_error());
  }
  return exit_code_of(status);
}

// `bounded`: a run of run_to_completion, in a process group of its own and
// killed when the thread that started it ends.
Result<Spawned> spawn_process(std::string_view program, std::span<const std::string> arguments,
                              const SpawnOptions& options, bool bounded = false) {
  ignore_sigpipe_once();
  auto path = resolve_program(program);
  if (!path) return fail(std::move(path.error()));

  std::vector<std::string> argv_storage;
  argv_storage.reserve(arguments.size() + 1);
  argv_storage.emplace_back(program);
  argv_storage.insert(argv_storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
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
  const int fd_limit = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
                               limit.rlim_cur < 65536
                           ? static_cast<int>(limit.rlim_cur)
                           : 65536;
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
  error_write.reset();

  int code = 0;
  ssize_t n;
  do {
    n = ::read(error_read.get(), &code, sizeof code);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    (void)wait_blocking(pid);
    return fail(os_error(code));
  }

  return Spawned{pid, std::move(in->parent_end), std::move(out->parent_end), std::move(err->parent_end)};
}


// Once reaped, the id may already belong to another process: never signal it.
Status send_signal(pid_t pid, bool reaped, int signal) {
  if (reaped) return {};
  if (::kill(pid, signal) != 0) return fail(last_os_error());
  return {};
}

}  // namespace

// --- PipeEnd ---------------------------------------------------------------

Result<std::size_t> PipeEnd::read(std::span<char> buffer) {
  if (!is_open()) return fail(os_error(EBADF));
  return read_fd(fd_of(handle_), buffer);
}

Status PipeEnd::write_all(std::string_view bytes) {
  if (!is_open()) return fail(os_error(EBADF));
  return write_fd_all(fd_of(handle_), bytes);
}

void PipeEnd::close() {
  if (is_open()) ::close(fd_of(handle_));
  handle_ = invalid;
}

// --- Child -----------------------------------------------------------------

struct Child::Impl {
  pid_t pid = -1;
  std::optional<int> exit_code;  // set once the child has been reaped
  PipeEnd in;
  PipeEnd out;
  PipeEnd err;
};

Child::Child(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Child::Child(Child&& other) noexcept = default;
Child& Child::operator=(Child&& other) noexcept = default;
Child::~Child() = default;

Result<Child> Child::spawn(std::string_view program, std::span<const std::string> arguments,
                           const SpawnOptions& options) {
  auto spawned = spawn_process(program, arguments, options);
  if (!spawned) return fail(std::move(spawned.error()));
  auto impl = std::make_unique<Impl>();
  impl->pid = spawned->pid;
  impl->in = PipeEnd(spawned->in.release());
  impl->out = PipeEnd(spawned->out.release());
  impl->err = PipeEnd(spawned->err.release());
  return Child(std::move(impl));
}

Result<std::optional<int>> Child::try_wait() {
  if (!impl_) return fail(no_process());
  if (impl_->exit_code) return impl_->exit_code;
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(impl_->pid, &status, WNOHANG);
    if (r == 0) return std::optional<int>();
    if (r == impl_->pid) break;
    if (errno != EINTR) return fail(last_os_error());
  }
  impl_->exit_code = exit_code_of(status);
  return impl_->exit_code;
}

Result<int> Child::wait() {
  if (!impl_) return fail(no_process());
  if (impl_->exit_code) return *impl_->exit_code;
  auto code = wait_blocking(impl_->pid);
  if (code) impl_->exit_code = *code;
  return code;
}

Status Child::kill() {
  if (!impl_) return fail(no_process());
  return send_signal(impl_->pid, impl_->exit_code.has_value(), SIGKILL);
}

Status Child::interrupt() {
  if (!impl_) return fail(no_process());
  return send_signal(impl_->pid, impl_->exit_code.has_value(), SIGINT);
}

std::int64_t Child::id() const { return impl_ ? impl_->pid : -1; }

PipeEnd Child::take_stdin() { return impl_ ? std::move(impl_->in) : PipeEnd(); }
PipeEnd Child::take_stdout() { return impl_ ? std::move(impl_->out) : PipeEnd(); }
PipeEnd Child::take_stderr() { return impl_ ? std::move(impl_->err) : PipeEnd(); }

// --- Whole runs and this process --------------------------------------------

namespace {

using SteadyClock = std::chrono::steady_clock;

// Whether the child has exited, without reaping it: while it is a zombie its
// id, and so its process group's id, cannot be taken by another process.
bool has_exited(pid_t pid) {
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

int poll_timeout_ms(SteadyClock::duration left) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, 20));
}

}  // namespace

Result<CompletedProcess> run_to_completion(std::string_view program,
                                           std::span<const std::string> arguments,
                                           const RunLimits& limits) {
  SpawnOptions options;
  options.in = Stdio::null;
  options.out = Stdio::piped;
  options.err = Stdio::piped;
  options.low_priority = limits.low_priority;
  auto child = spawn_process(program, arguments, options, /*bounded=*/true);
  if (!child) return fail(std::move(child.error()));

  const auto started = SteadyClock::now();
  const auto forever = SteadyClock::time_point::max();
  const auto deadline = limits.time_limit.count() > 0 ? started + limits.time_limit : forever;
  std::optional<SteadyClock::time_point> drain_end;

  CompletedProcess done;
  std::array<UniqueFd*, 2> pipes = {&child->out, &child->err};
  std::array<std::string*, 2> sinks = {&done.out, &done.err};
  std::optional<Error> read_error;
  std::array<char, 65536> buffer;
  for (;;) {
    const auto now = SteadyClock::now();
    if (!drain_end && has_exited(child->pid)) drain_end = now + limits.drain_after_exit;
    const bool open = pipes[0]->is_open() || pipes[1]->is_open();
    if (read_error || (drain_end && (!open || now >= *drain_end))) break;
    if (now >= deadline || (limits.cancel && *limits.cancel)) {
      done.timed_out = true;
      break;
    }
    auto until = std::min(deadline, drain_end.value_or(forever));
    // A cancel is looked for at least every 50 ms.
    if (limits.cancel) until = std::min(until, now + std::chrono::milliseconds(50));
    // poll skips a negative descriptor, so a closed stream drops out.
    std::array<pollfd, 2> fds = {pollfd{pipes[0]->get(), POLLIN, 0}, pollfd{pipes[1]->get(), POLLIN, 0}};
    if (::poll(fds.data(), fds.size(), poll_timeout_ms(until - now)) < 0) {
      if (errno != EINTR) read_error = last_os_error();
      continue;
    }
    for (std::size_t i = 0; i < 2 && !read_error; ++i) {
      if (fds[i].revents == 0) continue;
      auto n = read_fd(pipes[i]->get(), buffer);
      if (!n) {
        read_error = std::move(n.error());
      } else if (*n == 0) {
        pipes[i]->reset();
      } else {
        const std::size_t room = limits.output_limit - std::min(limits.output_limit, sinks[i]->size());
        if (*n > room) done.output_cut = true;
        sinks[i]->append(buffer.data(), std::min(*n, room));
      }
    }
  }
  // Whatever is left of the group (the program past its time, or a child of
  // it holding the pipes) is ended; the program is not reaped yet, so the
  // group's id is still its own.
  if (done.timed_out || pipes[0]->is_open() || pipes[1]->is_open()) {
    ::kill(-child->pid, SIGKILL);
    ::kill(child->pid, SIGKILL);
  }
  // Our read ends close before the wait, so a child still writing gets EPIPE
  // instead of blocking forever on a full pipe.
  child->out.reset();
  child->err.reset();
  auto code = wait_blocking(child->pid);
  if (read_error) return fail(std::move(*read_error));
  if (!code) return fail(std::move(code.error()));
  done.exit_code = *code;
  return done;
}

Result<std::string> find_program(std::string_view program) { return resolve_program(program); }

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

void ignore_broken_pipes() { ignore_sigpipe_once(); }

std::optional<std::string> get_env(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void set_env(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }

void unset_env(const std::string& name) { ::unsetenv(name.c_str()); }

}  // namespace ravelo::platform
