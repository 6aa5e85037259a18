/*
 * Checks two ways of reading key events as table tests: which events count as the R shortcut, and
 * how many steps Tab asks for in one frame. Events are built by small helpers, passed to types_r,
 * shortcut_toggles or tab_steps, and compared with the expected answer of each row. The shortcut
 * and Tab rows hold whole lists of events, because both functions give one number for everything
 * that arrived in a frame.
 */
#include "main/state/shortcut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/toolkit/keyboard_navigation.h"

namespace ravelo {
namespace {

// Builds an event with no modifiers held and the Tab flag off; with() adds modifiers where a case
// needs them.
KeyEvent key(KeyAction action, bool r_position, std::string name) {
  return KeyEvent{action, r_position, std::move(name), {}, false};
}

TEST(TypesR, LatinLetterDecidesElseThePosition) {
  struct Case {
    const char* what;
    KeyEvent event;
    bool expected;
  };
  // The name wins when it is a single Latin letter, so "p" at the R position is refused and "r"
  // elsewhere is accepted. With any other name (empty, a digit, two characters or a non-Latin
  // letter) only the position counts.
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

// Takes the event by value, so the shared r, r_up and r_again below stay without modifiers and can
// be reused in many rows.
KeyEvent with(KeyEvent event, Modifiers modifiers) {
  event.modifiers = modifiers;
  return event;
}

TEST(ShortcutToggles, CountsPressesOfRMadeWithCtrl) {
  struct Case {
    const char* what;
    std::vector<KeyEvent> events;
    std::size_t expected;
  };
  const Modifiers ctrl{.ctrl = true};
  const KeyEvent r = key(KeyAction::press, true, "r");
  const KeyEvent r_up = key(KeyAction::release, true, "r");
  const KeyEvent r_again = key(KeyAction::repeat, true, "r");
  // Neither at the R position nor named, so it can play the press of Ctrl itself.
  const KeyEvent other = key(KeyAction::press, false, "");
  // Modifiers are judged per event: in the row with Ctrl's own press, the earlier event carries
  // ctrl but the R press does not, so the count stays 0.
  const Case cases[] = {
      {"Ctrl+R", {with(r, ctrl)}, 1},
      {"press and release", {with(r, ctrl), with(r_up, ctrl)}, 1},
      {"repeats do not count", {with(r, ctrl), with(r_again, ctrl), with(r_again, ctrl)}, 1},
      {"repeats alone", {with(r_again, ctrl)}, 0},
      {"twice in one frame", {with(r, ctrl), with(r_up, ctrl), with(r, ctrl), with(r_up, ctrl)}, 2},
      {"Ctrl+Shift+R", {with(r, {.ctrl = true, .shift = true})}, 1},
      {"Ctrl+Alt+Super+R", {with(r, {.ctrl = true, .alt = true, .super = true})}, 1},
      {"R alone", {r}, 0},
      {"Shift+R", {with(r, {.shift = true})}, 0},
      {"Ctrl's own press, then R without it", {other, with(other, ctrl), r}, 0},
      {"Ctrl and an R release", {with(r_up, ctrl)}, 0},
      {"Ctrl+T", {with(key(KeyAction::press, false, "t"), ctrl)}, 0},
      {"nothing", {}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shortcut_toggles(FrameInput{c.events}), c.expected) << c.what;
  }
}

TEST(TabSteps, ForwardBackAndNotWithCtrlOrAlt) {
  auto tab = [](KeyAction action, Modifiers modifiers) {
    KeyEvent event{action, false, "", modifiers, true};
    return event;
  };
  struct Case {
    const char* what;
    std::vector<KeyEvent> events;
    int expected;
  };
  // Unlike the shortcut, Tab counts repeats as well as presses, so a held key gives 1 + 1 = 2.
  // Shift turns the step to -1, while Ctrl or Alt makes it 0.
  const Case cases[] = {
      {"Tab", {tab(KeyAction::press, {})}, 1},
      {"held: repeats step on", {tab(KeyAction::press, {}), tab(KeyAction::repeat, {})}, 2},
      {"release", {tab(KeyAction::release, {})}, 0},
      {"Shift+Tab", {tab(KeyAction::press, {.shift = true})}, -1},
      {"Ctrl+Tab", {tab(KeyAction::press, {.ctrl = true})}, 0},
      {"Alt+Tab", {tab(KeyAction::press, {.alt = true})}, 0},
      {"not Tab", {key(KeyAction::press, false, "t")}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(tab_steps(c.events), c.expected) << c.what;
}

}  // namespace
}  // namespace ravelo
