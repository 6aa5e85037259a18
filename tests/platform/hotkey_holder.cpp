// Another program that holds a global hotkey, for the end-to-end checks.
//   hotkey_holder CHORD     e.g. "Ctrl+Alt+R"
// Binds CHORD, prints "held", "taken" or the error and a line break, then
// counts the presses it receives on stdout ("pressed") until it is killed.
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/global_hotkey.h"
#include "platform/process.h"

namespace platform = ravelo::platform;

int main(int argc, char** argv) {
  const std::vector<std::string> args = platform::utf8_arguments(argc, argv);
  const auto chord = args.size() == 2 ? platform::parse_hotkey(args[1]) : std::nullopt;
  if (!chord) return 64;
  auto hotkeys = platform::GlobalHotkeys::open();
  if (!hotkeys) {
    (void)platform::write_stdout(hotkeys.error().full_text() + "\n");
    return 1;
  }
  auto bound = (*hotkeys)->bind(1, *chord);
  if (!bound) {
    (void)platform::write_stdout(bound.error().full_text() + "\n");
    return 1;
  }
  (void)platform::write_stdout(*bound == platform::HotkeyBinding::active ? "held\n" : "taken\n");
  for (;;) {
    for (int id : (*hotkeys)->take_presses()) {
      (void)id;
      (void)platform::write_stdout("pressed\n");
    }
    platform::sleep_ms(50);
  }
}
