#include "platform/program_search_win32.h"

#include <windows.h>

#include <vector>

#include "platform/fs.h"
#include "platform/program_search.h"
#include "platform/this_process.h"
#include "platform/win32_support.h"

namespace ravelo::platform {
namespace win32 {
namespace {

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

}  // namespace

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

}  // namespace win32

Result<std::string> find_program(std::string_view program) {
  auto path = win32::resolve_program(program);
  if (!path) return fail(std::move(path.error()));
  return win32::narrow(*path);
}

}  // namespace ravelo::platform
