/*
 * Opens a recording with its default program or shows it in Explorer. The path is made absolute
 * first, then desktop_command turns it into either a shell open or a command line, and
 * open_on_desktop carries out whichever came back without waiting for the program.
 */
#include "platform/desktop_open.h"
#include "platform/win32_support.h"

#include <shellapi.h>

namespace ravelo::platform {

namespace {

// Explorer resolves a relative path against its own folder, not ours.
std::string absolute(const std::string& file) {
  const std::wstring path = win32::wide(file);
  // Without a buffer the call returns the size including the terminator; the second returns the
  // length without it. For C:\a.mkv that is 9, then 8.
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return file;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return file;
  full.resize(written);
  return win32::narrow(full);
}

}  // namespace

Status open_on_desktop(OpenAction action, const std::string& file) {
  const DesktopCommand command = desktop_command(Desktop::windows, action, absolute(file));
  if (command.kind == DesktopCommand::Kind::shell_open) {
    const std::wstring path = win32::wide(command.file);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // Values up to 32 are errors; the last error tells which.
    if (result <= 32) return fail(Error("Datei kann nicht geöffnet werden").caused_by(last_os_error()));
    return {};
  }
  // CreateProcessW may write into the command line, so it gets a mutable copy.
  std::wstring line = win32::wide(command.command_line);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started)) {
    return fail(Error("Explorer kann nicht gestartet werden").caused_by(last_os_error()));
  }
  // Closing these handles does not end Explorer; keeping them would leak them.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return {};
}

}  // namespace ravelo::platform
