#include "platform/spawn_win32.h"

#include <array>
#include <vector>

#include "platform/job_win32.h"
#include "platform/program_search_win32.h"
#include "platform/windows_command_line.h"

namespace ravelo::platform::win32 {
namespace {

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
  if (!is_valid(source)) return Handle();
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), source, GetCurrentProcess(), &copy, 0, TRUE,
                       DUPLICATE_SAME_ACCESS)) {
    return fail(last_os_error());
  }
  return Handle(copy);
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

}  // namespace

Result<Spawned> spawn_process(std::string_view program, std::span<const std::string> arguments,
                              const SpawnOptions& options, HANDLE own_job) {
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

}  // namespace ravelo::platform::win32
