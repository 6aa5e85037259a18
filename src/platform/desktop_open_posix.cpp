#include <system_error>
#include <thread>

#include "platform/desktop_open.h"
#include "platform/child.h"

namespace ravelo::platform {

Status open_on_desktop(OpenAction action, const std::string& file) {
  const DesktopCommand command = desktop_command(Desktop::freedesktop, action, file);
  SpawnOptions options;
  options.in = Stdio::null;
  options.out = Stdio::null;
  options.err = Stdio::null;
  auto child = Child::spawn(command.program, command.arguments, options);
  if (!child) {
    return fail(Error(command.program + " kann nicht gestartet werden").caused_by(std::move(child.error())));
  }
  // xdg-open hands the file to the desktop's program and ends; it is
  // waited for off this thread so that it leaves no zombie.
  try {
    std::thread([waiting = std::move(*child)]() mutable { (void)waiting.wait(); }).detach();
  } catch (const std::system_error&) {
    // Without a thread the ended child stays a zombie until this process ends.
  }
  return {};
}

}  // namespace ravelo::platform
