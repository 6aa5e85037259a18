#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

// Showing a recording with the desktop's own programs.
namespace ravelo::platform {

enum class Desktop { windows, freedesktop };
enum class OpenAction {
  show_in_folder,  // the file manager on the file's folder, the file selected where it can be
  play,            // the default program for the file
};

// What opening means on a desktop. Windows: Explorer with "/select," for
// the folder, whose own command-line parsing wants the path quoted after
// the comma, so the whole line is given; the shell's "open" for playing.
// freedesktop: xdg-open on the folder or the file (it selects nothing).
struct DesktopCommand {
  enum class Kind { run, shell_open };
  Kind kind = Kind::run;
  std::string program;                 // run
  std::vector<std::string> arguments;  // run, POSIX: each reaches the program as one argument
  std::string command_line;            // run, Windows: the exact command line
  std::string file;                    // shell_open

  bool operator==(const DesktopCommand&) const = default;
};

// Pure; `file` is a path as the recorder names it (either separator on Windows).
DesktopCommand desktop_command(Desktop desktop, OpenAction action, std::string_view file);

// Runs this platform's command without waiting for the program it opens.
Status open_on_desktop(OpenAction action, const std::string& file);

}  // namespace ravelo::platform
