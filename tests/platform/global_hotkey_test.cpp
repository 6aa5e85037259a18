#include <gtest/gtest.h>

#include "platform/global_hotkey.h"
#include "platform/process.h"
#include "platform/system.h"
#include "test_support.h"

namespace ravelo::platform {
namespace {

TEST(HotkeyChord, ReadsWhatUsersType) {
  const HotkeyChord ctrl_alt_r{.ctrl = true, .alt = true, .key = "R"};
  struct Case {
    const char* text;
    std::optional<HotkeyChord> chord;
  };
  const Case cases[] = {
      {"Ctrl+Alt+R", ctrl_alt_r},
      {"strg + alt + r", ctrl_alt_r},
      {"Alt+Ctrl+R", ctrl_alt_r},
      {"Ctrl+Umschalt+F12", HotkeyChord{.ctrl = true, .shift = true, .key = "F12"}},
      {"Win+5", HotkeyChord{.super = true, .key = "5"}},
      {"Super+Shift+F1", HotkeyChord{.shift = true, .super = true, .key = "F1"}},
      {"R", std::nullopt},                 // no modifier: every program's R
      {"Shift+R", std::nullopt},           // Shift alone types capitals
      {"Ctrl+Alt", std::nullopt},          // no key
      {"Ctrl+R+Alt", std::nullopt},        // the key comes last
      {"Ctrl+Ctrl+R", std::nullopt},
      {"Ctrl+Alt+Ä", std::nullopt},
      {"Ctrl+F13", std::nullopt},
      {"Ctrl+F0", std::nullopt},
      {"Ctrl+F01", std::nullopt},
      {"Ctrl+Tab", std::nullopt},
      {"Ctrl++R", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_hotkey(c.text), c.chord);
  }
}

TEST(HotkeyChord, WritesTheStoredAndTheShownForm) {
  const HotkeyChord all{.ctrl = true, .alt = true, .shift = true, .super = true, .key = "F5"};
  EXPECT_EQ(hotkey_text(all), "Ctrl+Alt+Shift+Super+F5");
  EXPECT_EQ(hotkey_label(all), "Strg+Alt+Umschalt+Win+F5");
  EXPECT_EQ(parse_hotkey(hotkey_text(all)), all);
  EXPECT_EQ(parse_hotkey(hotkey_label(all)), all);
}

TEST(HotkeyChord, SameCombinationWhateverTheSpelling) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"Ctrl+Alt+R", "Ctrl+Alt+R", true},
      {"Ctrl+Alt+R", "Strg+Alt+R", true},
      {"Ctrl+Alt+R", "strg + alt + r", true},
      {"Ctrl+Alt+R", "Alt+Ctrl+R", true},
      {"Ctrl+Shift+F5", "Umschalt+Strg+f5", true},
      {"Win+5", "Super+5", true},
      {"Ctrl+Alt+R", "Ctrl+Alt+P", false},
      {"Ctrl+Alt+R", "Ctrl+Alt+Shift+R", false},
      {"Ctrl+Alt+R", "Ctrl+R", false},
      {"Alt+", "Alt+", false},  // names no combination
      {"", "", false},
      {"Ctrl+Alt+R", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(same_hotkey(c.a, c.b), c.same);
    EXPECT_EQ(same_hotkey(c.b, c.a), c.same);
  }
}

// Two receivers stand for two programs: the desktop refuses the second one
// the same combination until the first lets it go. Each test of this file
// uses keys of its own, as the tests run at the same time.
TEST(GlobalHotkeys, ReportsACombinationThatIsTaken) {
  RAVELO_REQUIRE_ENVIRONMENT(is_windows || !get_env("DISPLAY").value_or("").empty(),
                             "an X display");
  auto first = GlobalHotkeys::open();
  ASSERT_TRUE(first) << first.error().full_text();
  auto second = GlobalHotkeys::open();
  ASSERT_TRUE(second) << second.error().full_text();
  // Keys no other test program grabs: they run side by side on one display.
  const HotkeyChord chord{.ctrl = true, .alt = true, .shift = true, .key = "F1"};
  const HotkeyChord other{.ctrl = true, .alt = true, .shift = true, .key = "F2"};

  auto held = (*first)->bind(1, chord);
  ASSERT_TRUE(held) << held.error().full_text();
  EXPECT_EQ(*held, HotkeyBinding::active);
  auto refused = (*second)->bind(7, chord);
  ASSERT_TRUE(refused) << refused.error().full_text();
  EXPECT_EQ(*refused, HotkeyBinding::taken);
  // A refusal leaves nothing half bound, and other keys stay free.
  EXPECT_EQ((*second)->bind(8, other).value_or(HotkeyBinding::taken), HotkeyBinding::active);

  (*first)->unbind(1);
  EXPECT_EQ((*second)->bind(7, chord).value_or(HotkeyBinding::taken), HotkeyBinding::active);
  // Closing a receiver releases its keys.
  second->reset();
  EXPECT_EQ((*first)->bind(2, chord).value_or(HotkeyBinding::taken), HotkeyBinding::active);
  EXPECT_EQ((*first)->bind(3, other).value_or(HotkeyBinding::taken), HotkeyBinding::active);
  EXPECT_TRUE((*first)->take_presses().empty());
}

}  // namespace
}  // namespace ravelo::platform
