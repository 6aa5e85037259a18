#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs.h"
#include "platform/process.h"
#include "platform/win32_support.h"
#include "platform/windows_command_line.h"

namespace ravelo::platform {
namespace {

using win32::Handle;
using win32::narrow;
using win32::read_handle;
using win32::write_handle_all;
using win32::wide;

HANDLE handle_of(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }
std::intptr_t value_of(HANDLE h) { return reinterpret_cast<std::intptr_t>(h); }

bool is_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ends_with_exe(std::string_view s) {
  if (s.size() < 4) return false;
  const std::string_view tail = s.substr(s.size() - 4);
  const char* exe = ".exe";
  for (std::size_t i = 0; i < 4; ++i) {
    const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
    if (c != exe[i]) return false;
  }
  return true;
}

// GetSystemDirectoryW and GetWindowsDirectoryW share this shape.
std::string system_folder(UINT (*query)(LPWSTR, UINT)) {
  std::wstring buffer(MAX_PATH, L'\0');
  UINT n = query(buffer.data(), static_cast<UINT>(buffer.size()));
  if (n > buffer.size()) {
    buffer.resize(n);
    n = query(buffer.data(), static_cast<UINT>(buffer.size()));
  }
  if (n == 0 || n > buffer.size()) return {};
  buffer.resize(n);
  return narrow(buffer);
}

// The folders a bare program name is looked for in, in order. The current
// folder is deliberately not among them.
std::vector<std::string> search_folders() {
  std::vector<std::string> folders = {executable_dir(), system_folder(GetSystemDirectoryW),
                                      system_folder(GetWindowsDirectoryW)};
  if (auto path = get_env("PATH")) {
    std::string_view rest = *path;
    for (;;) {
      const auto semicolon = rest.find(';');
      std::string_view dir = rest.substr(0, semicolon);
      if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
      folders.emplace_back(dir);
      if (semicolon == std::string_view::npos) break;
      rest.remove_prefix(semicolon + 1);
    }
  }
  return folders;
}

// A text with a directory part is a path (".exe" added when only that names
// a file); a bare name gets ".exe" unless it has a dot and is searched for.
Result<std::wstring> resolve_program(std::string_view program) {
  if (program.empty()) return fail(os_error(ERROR_FILE_NOT_FOUND));
  if (program.find_first_of("\\/:") != std::string_view::npos) {
    std::wstring path = wide(program);
    if (!ends_with_exe(program)) {
      std::wstring with_suffix = path + L".exe";
      if (is_file(with_suffix)) return with_suffix;
    }
    return path;
  }
  std::string name(program);
  if (name.find('.') == std::string::npos) name += ".exe";
  for (const auto& folder : search_folders()) {
    if (folder.empty()) continue;
    std::wstring candidate = wide(join_path(folder, name));
    if (is_file(candidate)) return candidate;
  }
  return fail(os_error(ERROR_FILE_NOT_FOUND));
}

// The child's end of one standard stream (none: the parent's own stream is
// passed on) and the parent's end of a pipe. Neither is inheritable.
struct StreamSetup {
  Handle child_end;
  Handle parent_end;
};

Result<StreamSetup> setup_stream(Stdio mode, bool child_reads) {
  StreamSetup setup;
  if (mode == Stdio::null) {
    setup.child_end = Handle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!setup.child_end) return fail(last_os_error());
  } else if (mode == Stdio::piped) {
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, nullptr, 65536)) return fail(last_os_error());
    setup.child_end = Handle(child_reads ? read_end : write_end);
    setup.parent_end = Handle(child_reads ? write_end : read_end);
  }
  return setup;
}

// An inheritable copy of `source`, made only for one CreateProcessW call.
Result<Handle> inheritable_copy(HANDLE source) {
  if (!win32::is_valid(source)) return Handle();
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), source, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return fail(last_os_error());
  }
  return Handle(copy);
}

// One job for every child that must not outlive us. Its handle is never
// closed: the system closes it when this process ends, however it ends, and
// then ends the children. Null when no job could be made.
HANDLE parent_lifetime_job() {
  static const HANDLE job = [] {
    HANDLE j = CreateJobObjectW(nullptr, nullptr);
    if (j == nullptr) return j;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(j, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      CloseHandle(j);
      return HANDLE(nullptr);
    }
    return j;
  }();
  return job;
}

// Owns an initialised attribute list.
class AttributeList {
 public:
  explicit AttributeList(DWORD count) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, count, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list_, count, 0, &size)) list_ = nullptr;
  }
  AttributeList(const AttributeList&) = delete;
  AttributeList& operator=(const AttributeList&) = delete;
  ~AttributeList() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::vector<char> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

struct Spawned {
  Handle process;
  Handle thread;
  DWORD pid = 0;
  Handle in;
  Handle out;
  Handle err;
};

// `own_job`: a job the child is put into instead of the parent-lifetime one.
Result<Spawned> spawn_process(std::string_view program, std::span<const std::string> arguments,
                              const SpawnOptions& options, HANDLE own_job = nullptr) {
  auto application = resolve_program(program);
  if (!application) return fail(std::move(application.error()));
  std::wstring command_line = wide(windows_command_line(program, arguments));

  auto in = setup_stream(options.in, true);
  if (!in) return fail(std::move(in.error()));
  auto out = setup_stream(options.out, false);
  if (!out) return fail(std::move(out.error()));
  auto err = setup_stream(options.err, false);
  if (!err) return fail(std::move(err.error()));

  const std::array<DWORD, 3> std_ids = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  const std::array<StreamSetup*, 3> streams = {&*in, &*out, &*err};
  std::array<Handle, 3> inherited;
  std::vector<HANDLE> handle_list;
  for (std::size_t i = 0; i < 3; ++i) {
    const HANDLE source = streams[i]->child_end ? streams[i]->child_end.get() : GetStdHandle(std_ids[i]);
    auto copy = inheritable_copy(source);
    if (!copy) return fail(std::move(copy.error()));
    inherited[i] = std::move(*copy);
    if (inherited[i]) handle_list.push_back(inherited[i].get());
  }

  // Only the three listed handles reach the child, whatever else is
  // inheritable in this process at the moment.
  AttributeList attributes(1);
  if (attributes.get() == nullptr) return fail(last_os_error());
  if (!handle_list.empty() &&
      !UpdateProcThreadAttribute(attributes.get(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handle_list.data(),
                                 handle_list.size() * sizeof(HANDLE), nullptr, nullptr)) {
    return fail(last_os_error());
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = inherited[0].get();
  startup.StartupInfo.hStdOutput = inherited[1].get();
  startup.StartupInfo.hStdError = inherited[2].get();
  startup.lpAttributeList = attributes.get();

  const HANDLE job = own_job != nullptr          ? own_job
                     : options.end_with_parent ? parent_lifetime_job()
                                               : nullptr;
  DWORD flags = EXTENDED_STARTUPINFO_PRESENT;
  if (job != nullptr) flags |= CREATE_SUSPENDED;
  if (options.low_priority) flags |= BELOW_NORMAL_PRIORITY_CLASS;
  // A GUI program has no console to share: a console child (FFmpeg) would
  // otherwise open a console window of its own. Detached it has no console
  // at all, as under the tests; a windowless console of its own
  // (CREATE_NO_WINDOW) outlives a killed child under wine and keeps the
  // child's output open.
  if (GetConsoleWindow() == nullptr) flags |= DETACHED_PROCESS;

  PROCESS_INFORMATION info{};
  if (!CreateProcessW(application->c_str(), command_line.data(), nullptr, nullptr, !handle_list.empty(), flags,
                      nullptr, nullptr, &startup.StartupInfo, &info)) {
    return fail(last_os_error());
  }
  Spawned spawned;
  spawned.process = Handle(info.hProcess);
  spawned.thread = Handle(info.hThread);
  spawned.pid = info.dwProcessId;

  if (job != nullptr) {
    // A system that refuses the assignment (an older wine, a job that allows
    // no nesting) still gets its child; only the safety net is missing.
    (void)AssignProcessToJobObject(job, info.hProcess);
    if (ResumeThread(info.hThread) == static_cast<DWORD>(-1)) {
      const Error error = last_os_error();
      TerminateProcess(info.hProcess, 1);
      WaitForSingleObject(info.hProcess, INFINITE);
      return fail(error);
    }
  }

  // The child's ends and their copies close here, so end of stream reaches
  // us once the child is gone.
  spawned.in = std::move(in->parent_end);
  spawned.out = std::move(out->parent_end);
  spawned.err = std::move(err->parent_end);
  return spawned;
}

Error no_process() { return Error("no child process"); }

}  // namespace

// --- PipeEnd ---------------------------------------------------------------

Result<std::size_t> PipeEnd::read(std::span<char> buffer) {
  if (!is_open()) return fail(os_error(ERROR_INVALID_HANDLE));
  return read_handle(handle_of(handle_), buffer);
}

Status PipeEnd::write_all(std::string_view bytes) {
  if (!is_open()) return fail(os_error(ERROR_INVALID_HANDLE));
  return write_handle_all(handle_of(handle_), bytes);
}

void PipeEnd::close() {
  if (is_open()) CloseHandle(handle_of(handle_));
  handle_ = invalid;
}

// --- Child -----------------------------------------------------------------

struct Child::Impl {
  Handle process;
  Handle thread;
  DWORD pid = 0;
  std::optional<int> exit_code;
  PipeEnd in;
  PipeEnd out;
  PipeEnd err;

  Result<int> read_exit_code() {
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code)) return fail(last_os_error());
    exit_code = static_cast<int>(code);
    return *exit_code;
  }
};

Child::Child(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Child::Child(Child&& other) noexcept = default;
Child& Child::operator=(Child&& other) noexcept = default;
Child::~Child() = default;

namespace {
PipeEnd to_pipe_end(Handle h) { return h ? PipeEnd(value_of(h.release())) : PipeEnd(); }
}  // namespace

Result<Child> Child::spawn(std::string_view program, std::span<const std::string> arguments,
                           const SpawnOptions& options) {
  auto spawned = spawn_process(program, arguments, options);
  if (!spawned) return fail(std::move(spawned.error()));
  auto impl = std::make_unique<Impl>();
  impl->process = std::move(spawned->process);
  impl->thread = std::move(spawned->thread);
  impl->pid = spawned->pid;
  impl->in = to_pipe_end(std::move(spawned->in));
  impl->out = to_pipe_end(std::move(spawned->out));
  impl->err = to_pipe_end(std::move(spawned->err));
  return Child(std::move(impl));
}

Result<std::optional<int>> Child::try_wait() {
  if (!impl_) return fail(no_process());
  if (impl_->exit_code) return impl_->exit_code;
  switch (WaitForSingleObject(impl_->process.get(), 0)) {
    case WAIT_TIMEOUT:
      return std::optional<int>();
    case WAIT_OBJECT_0: {
      auto code = impl_->read_exit_code();
      if (!code) return fail(std::move(code.error()));
      return std::optional<int>(*code);
    }
    default:
      return fail(last_os_error());
  }
}

Result<int> Child::wait() {
  if (!impl_) return fail(no_process());
  if (impl_->exit_code) return *impl_->exit_code;
  if (WaitForSingleObject(impl_->process.get(), INFINITE) != WAIT_OBJECT_0) return fail(last_os_error());
  return impl_->read_exit_code();
}

Status Child::kill() {
  if (!impl_) return fail(no_process());
  if (impl_->exit_code) return {};
  if (TerminateProcess(impl_->process.get(), 1)) return {};
  const Error error = last_os_error();
  // A child that has exited meanwhile cannot be terminated, and need not be.
  if (WaitForSingleObject(impl_->process.get(), 0) == WAIT_OBJECT_0) return {};
  return fail(error);
}

Status Child::interrupt() {
  if (!impl_) return fail(no_process());
  return fail(Error("a polite stop request is not available on Windows"));
}

std::int64_t Child::id() const { return impl_ ? static_cast<std::int64_t>(impl_->pid) : -1; }

PipeEnd Child::take_stdin() { return impl_ ? std::move(impl_->in) : PipeEnd(); }
PipeEnd Child::take_stdout() { return impl_ ? std::move(impl_->out) : PipeEnd(); }
PipeEnd Child::take_stderr() { return impl_ ? std::move(impl_->err) : PipeEnd(); }

// --- Whole runs ------------------------------------------------------------

namespace {

using SteadyClock = std::chrono::steady_clock;

// A job that ends its processes when its last handle closes; null when the
// system gives none (the run then ends only the program itself).
Handle kill_on_close_job() {
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (!job) return job;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    return Handle();
  }
  return job;
}

// Reads what the pipe holds without blocking; closes it at its end. True
// when something was read.
Result<bool> read_available(Handle& pipe, std::string& sink, std::size_t limit, bool& cut) {
  DWORD available = 0;
  if (!PeekNamedPipe(pipe.get(), nullptr, 0, nullptr, &available, nullptr)) {
    if (GetLastError() != ERROR_BROKEN_PIPE) return fail(last_os_error());
    pipe.reset();
    return false;
  }
  if (available == 0) return false;
  std::vector<char> buffer(std::min<DWORD>(available, 65536));
  auto n = read_handle(pipe.get(), buffer);
  if (!n) return fail(std::move(n.error()));
  if (*n == 0) {
    pipe.reset();
    return false;
  }
  const std::size_t room = limit - std::min(limit, sink.size());
  if (*n > room) cut = true;
  sink.append(buffer.data(), std::min(*n, room));
  return true;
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
  // Closing the job's handle, however this function is left (or this
  // process ends), ends whatever is still in it.
  Handle job = kill_on_close_job();
  auto child = spawn_process(program, arguments, options, job.get());
  if (!child) return fail(std::move(child.error()));

  const auto started = SteadyClock::now();
  const auto forever = SteadyClock::time_point::max();
  const auto deadline = limits.time_limit.count() > 0 ? started + limits.time_limit : forever;
  std::optional<SteadyClock::time_point> drain_end;

  CompletedProcess done;
  std::array<Handle*, 2> pipes = {&child->out, &child->err};
  std::array<std::string*, 2> sinks = {&done.out, &done.err};
  std::optional<Error> read_error;
  // Windows pipes have no readiness poll that covers both: each round takes
  // what they hold, and waits a little when they held nothing.
  for (;;) {
    const auto now = SteadyClock::now();
    if (!drain_end && WaitForSingleObject(child->process.get(), 0) == WAIT_OBJECT_0) {
      drain_end = now + limits.drain_after_exit;
    }
    bool got = false;
    for (std::size_t i = 0; i < 2 && !read_error; ++i) {
      if (!*pipes[i]) continue;
      auto read = read_available(*pipes[i], *sinks[i], limits.output_limit, done.output_cut);
      if (!read) {
        read_error = std::move(read.error());
      } else {
        got = got || *read;
      }
    }
    const bool open = *pipes[0] || *pipes[1];
    if (read_error || (drain_end && (!open || now >= *drain_end))) break;
    if (now >= deadline || (limits.cancel && *limits.cancel)) {
      done.timed_out = true;
      break;
    }
    if (!got) {
      if (drain_end) {
        Sleep(5);
      } else {
        (void)WaitForSingleObject(child->process.get(), 5);
      }
    }
  }
  if (done.timed_out || *pipes[0] || *pipes[1]) {
    // The program itself too: a system that refused the job assignment
    // leaves it outside the job.
    if (job) TerminateJobObject(job.get(), 1);
    TerminateProcess(child->process.get(), 1);
  }
  // Closing our ends lets a child still writing fail instead of block.
  child->out.reset();
  child->err.reset();
  if (WaitForSingleObject(child->process.get(), INFINITE) != WAIT_OBJECT_0) return fail(last_os_error());
  DWORD code = 0;
  if (!GetExitCodeProcess(child->process.get(), &code)) return fail(last_os_error());
  if (read_error) return fail(std::move(*read_error));
  done.exit_code = static_cast<int>(code);
  return done;
}

Result<std::string> find_program(std::string_view program) {
  auto path = resolve_program(program);
  if (!path) return fail(std::move(path.error()));
  return narrow(*path);
}

}  // namespace ravelo::platform
