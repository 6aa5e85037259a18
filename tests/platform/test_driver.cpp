// A helper program for the process tests.
//   platform_test_driver end-with-parent PROGRAM ARG...
//     starts PROGRAM with end_with_parent, prints its process id and a line
//     break, then waits until it is killed.
//   platform_test_driver report-start-failure TITLE LINE
//     reports LINE as a start failure (on Windows also in a message box
//     titled TITLE) and exits with 1 once it is closed.
// Any other call exits with 64, which tells the tests that this program ran
// and not the one of the same name they expected.
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/start_failure.h"

namespace platform = ravelo::platform;

int main(int argc, char** argv) {
  const std::vector<std::string> args = platform::utf8_arguments(argc, argv);
  if (args.size() == 4 && args[1] == "report-start-failure") {
    platform::report_start_failure(args[2], args[3]);
    return 1;
  }
  if (args.size() < 3 || args[1] != "end-with-parent") return 64;

  platform::SpawnOptions options;
  options.in = platform::Stdio::piped;
  options.out = platform::Stdio::null;
  options.err = platform::Stdio::null;
  options.end_with_parent = true;
  auto child = platform::Child::spawn(args[2], std::span(args).subspan(3), options);
  if (!child) {
    (void)platform::write_stderr(child.error().full_text() + "\n");
    return 1;
  }
  (void)platform::write_stdout(std::to_string(child->id()) + "\n");
  for (;;) platform::sleep_ms(1000);
}
