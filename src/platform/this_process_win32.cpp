// What this process knows of itself: its executable, arguments, standard
// streams and environment.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/this_process.h"
#include "platform/win32_support.h"

namespace ravelo::platform {

using win32::narrow;
using win32::read_handle;
using win32::write_handle_all;
using win32::wide;

std::string executable_dir() {
  static const std::string dir = [] {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (n == 0) return std::string();
      if (n < path.size()) {
        path.resize(n);
        break;
      }
      path.resize(path.size() * 2);
    }
    const auto separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return std::string();
    return narrow(std::wstring_view(path).substr(0, separator));
  }();
  return dir;
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide_args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (wide_args == nullptr) {
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
  }
  for (int i = 0; i < count; ++i) args.push_back(narrow(wide_args[i]));
  LocalFree(wide_args);
  return args;
}

Result<std::size_t> read_stdin(std::span<char> buffer) {
  const HANDLE h = GetStdHandle(STD_INPUT_HANDLE);
  // No standard input at all reads as an empty one.
  if (!win32::is_valid(h)) return 0;
  return read_handle(h, buffer);
}

Status write_stdout(std::string_view bytes) {
  const HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!win32::is_valid(h)) return fail(os_error(ERROR_INVALID_HANDLE));
  return write_handle_all(h, bytes);
}

Status write_stderr(std::string_view bytes) {
  const HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  if (!win32::is_valid(h)) return fail(os_error(ERROR_INVALID_HANDLE));
  return write_handle_all(h, bytes);
}

std::int64_t current_process_id() { return static_cast<std::int64_t>(GetCurrentProcessId()); }

std::optional<std::string> get_env(const std::string& name) {
  const std::wstring key = wide(name);
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableW(key.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (n < value.size()) {
      value.resize(n);
      return narrow(value);
    }
    value.resize(n);  // n counts the terminating zero here
  }
}

// The CRT keeps its own copy of the environment for getenv; both are kept in
// step. _wputenv_s with an empty value removes the variable, so the system
// environment is set last to keep an empty value as such.
void set_env(const std::string& name, const std::string& value) {
  const std::wstring key = wide(name);
  const std::wstring text = wide(value);
  _wputenv_s(key.c_str(), text.c_str());
  SetEnvironmentVariableW(key.c_str(), text.c_str());
}

void ignore_broken_pipes() {}

void unset_env(const std::string& name) {
  const std::wstring key = wide(name);
  _wputenv_s(key.c_str(), L"");
  SetEnvironmentVariableW(key.c_str(), nullptr);
}

}  // namespace ravelo::platform
