// A helper program for the process tests.
//   platform_test_driver end-with-parent PROGRAM ARG...
//     starts PROGRAM with end_with_parent, prints its process id and a line
//     break, then waits until it is killed.
// Any other call exits with 64, which tells the tests that this program ran
// and not the one of the same name they expected.
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/process.h"

namespace platform = ravelo::platform;

int main(int argc, char** argv) {
  const std::vector<std::string> args = platform::utf8_arguments(argc, argv);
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
