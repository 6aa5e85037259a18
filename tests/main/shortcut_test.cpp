/*
 * Checks the Ctrl+R shortcut with tables of hand-made key events, without a window. The tests go
 * from a single event, to counting the events in a list, to the modifiers and events of a whole
 * frame.
 */
#include "main/shortcut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelo {
namespace {

// `r_position` tells whether the key sits where R is on a US keyboard, and `name` is what the
// current layout types there. The two are independent, so a test can describe other layouts.
KeyEvent key(KeyAction action, bool r_position, std::string name) {
  return KeyEvent{action, r_position, std::move(name)};
}

// A name that is one Latin letter decides alone, in either case: "p" in the R position gives
// false. With any other name the position decides, so "4" or an empty name there gives true. "rr"
// elsewhere gives false, as its first letter alone does not count.
TEST(TypesR, LatinLetterDecidesElseThePosition) {
  struct Case {
    const char* what;
    KeyEvent event;
    bool expected;
  };
  const Case cases[] = {
      {"US layout R", key(KeyAction::press, true, "r"), true},
      {"upper-case name", key(KeyAction::press, true, "R"), true},
      {"Dvorak: the R position types p", key(KeyAction::press, true, "p"), false},
      {"Dvorak: the O position types r", key(KeyAction::press, false, "r"), true},
      {"Cyrillic layout: the R position", key(KeyAction::press, true, "\xD0\xBA"), true},
      {"Cyrillic letter elsewhere", key(KeyAction::press, false, "\xD1\x80"), false},
      {"no name, R position", key(KeyAction::press, true, ""), true},
      {"no name, other position", key(KeyAction::press, false, ""), false},
      {"a digit is no letter", key(KeyAction::press, true, "4"), true},
      {"two characters are no letter", key(KeyAction::press, false, "rr"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(types_r(c.event), c.expected) << c.what;
}

TEST(CountRDowns, PressesAndRepeatsCountReleasesDoNot) {
  // Two presses and two repeats of R make 4; the release and the "t" add nothing.
  const std::vector<KeyEvent> events{
      key(KeyAction::press, true, "r"),  key(KeyAction::repeat, true, "r"),
      key(KeyAction::repeat, true, "r"), key(KeyAction::release, true, "r"),
      key(KeyAction::press, false, "t"), key(KeyAction::press, true, "r"),
  };
  EXPECT_EQ(count_r_downs(events), 4u);
  EXPECT_EQ(count_r_downs({}), 0u);
}

// Ctrl must be held, and further modifiers do not prevent the shortcut. The answer is a bool for
// the whole frame, so three Rs in one frame still give a single true.
TEST(ShortcutToggles, NeedsCtrlAndAnRGoingDown) {
  struct Case {
    const char* what;
    Modifiers modifiers;
    std::vector<KeyEvent> events;
    bool expected;
  };
  const KeyEvent r = key(KeyAction::press, true, "r");
  const Case cases[] = {
      {"Ctrl+R", {.ctrl = true}, {r}, true},
      {"Ctrl+R repeated", {.ctrl = true}, {key(KeyAction::repeat, true, "r")}, true},
      {"many Rs", {.ctrl = true}, {r, r, r}, true},
      {"Ctrl+Shift+R", {.ctrl = true, .shift = true}, {r}, true},
      {"Ctrl+Alt+Super+R", {.ctrl = true, .alt = true, .super = true}, {r}, true},
      {"R alone", {}, {r}, false},
      {"Shift+R", {.shift = true}, {r}, false},
      {"Ctrl alone", {.ctrl = true}, {}, false},
      {"Ctrl and an R release", {.ctrl = true}, {key(KeyAction::release, true, "r")}, false},
      {"Ctrl+T", {.ctrl = true}, {key(KeyAction::press, false, "t")}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortcut_toggles(FrameInput{c.modifiers, c.events}), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace ravelo
