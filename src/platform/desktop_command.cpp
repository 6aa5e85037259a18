#include <algorithm>

#include "platform/desktop_open.h"

namespace ravelo::platform {
namespace {

std::string windows_path(std::string_view file) {
  std::string path(file);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// The folder part of a POSIX path: "." for a bare name, "/" for the root.
std::string posix_folder(std::string_view file) {
  const std::size_t slash = file.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(file.substr(0, slash));
}

}  // namespace

DesktopCommand desktop_command(Desktop desktop, OpenAction action, std::string_view file) {
  DesktopCommand command;
  if (desktop == Desktop::windows) {
    if (action == OpenAction::play) {
      command.kind = DesktopCommand::Kind::shell_open;
      command.file = windows_path(file);
      return command;
    }
    // A Windows path cannot hold a double quote, so this quoting is whole.
    command.program = "explorer.exe";
    command.command_line = "explorer.exe /select,\"" + windows_path(file) + "\"";
    return command;
  }
  command.program = "xdg-open";
  command.arguments = {action == OpenAction::play ? std::string(file) : posix_folder(file)};
  return command;
}

}  // namespace ravelo::platform
