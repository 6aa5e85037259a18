#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/global_hotkey.h"
#include "platform/process.h"
#include "test_support.h"

namespace ravelo::platform {
namespace {

// Keys as the X server delivers a user's, with the lock keys on and off;
// the focus is wherever the display has it, never on this program.
class X11Hotkeys : public ::testing::Test {
 protected:
  void SetUp() override {
    RAVELO_REQUIRE_ENVIRONMENT(!get_env("DISPLAY").value_or("").empty(), "an X display");
    auto opened = GlobalHotkeys::open();
    ASSERT_TRUE(opened) << opened.error().full_text();
    hotkeys = std::move(*opened);
  }

  static void xdotool(std::vector<std::string> arguments) {
    auto done = run_to_completion("xdotool", arguments);
    ASSERT_TRUE(done) << done.error().full_text();
    ASSERT_EQ(done->exit_code, 0) << done->err;
  }

  std::vector<int> presses_within_a_second() {
    std::vector<int> all;
    for (int i = 0; i < 20; ++i) {
      for (int id : hotkeys->take_presses()) all.push_back(id);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return all;
  }

  std::unique_ptr<GlobalHotkeys> hotkeys;
};

TEST_F(X11Hotkeys, CountsEachPressOfItsCombinationOnly) {
  ASSERT_EQ(hotkeys->bind(4, {.ctrl = true, .alt = true, .shift = true, .key = "F3"}),
            HotkeyBinding::active);
  ASSERT_EQ(hotkeys->bind(5, {.ctrl = true, .alt = true, .shift = true, .key = "F4"}),
            HotkeyBinding::active);
  xdotool({"key", "ctrl+alt+shift+F3"});
  xdotool({"key", "ctrl+alt+shift+F4", "ctrl+alt+shift+F3"});
  xdotool({"key", "ctrl+shift+F3"});  // not the combination
  EXPECT_EQ(presses_within_a_second(), (std::vector<int>{4, 5, 4}));

  // Num Lock on: the same combination still counts.
  xdotool({"key", "Num_Lock"});
  xdotool({"key", "ctrl+alt+shift+F4"});
  xdotool({"key", "Num_Lock"});
  EXPECT_EQ(presses_within_a_second(), (std::vector<int>{5}));

  // Held with auto-repeat: one press.
  xdotool({"keydown", "ctrl+alt+shift+F3"});
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  xdotool({"keyup", "ctrl+alt+shift+F3"});
  EXPECT_EQ(presses_within_a_second(), (std::vector<int>{4}));

  hotkeys->unbind(4);
  xdotool({"key", "ctrl+alt+shift+F3"});
  EXPECT_TRUE(presses_within_a_second().empty());
}

// The window's loop sleeps on the toolkit's own connection: a press wakes
// it, once, until it has looked.
TEST_F(X11Hotkeys, APressWakesTheOwnerOnceUntilItLooks) {
  std::atomic<int> wakes = 0;
  auto opened = GlobalHotkeys::open([&wakes] { ++wakes; });
  ASSERT_TRUE(opened) << opened.error().full_text();
  GlobalHotkeys& woken = **opened;
  ASSERT_EQ(woken.bind(6, {.ctrl = true, .alt = true, .shift = true, .key = "F6"}), HotkeyBinding::active);
  EXPECT_TRUE(woken.take_presses().empty());
  const int before = wakes;  // the bind's own replies may have woken it

  xdotool({"key", "ctrl+alt+shift+F6"});
  ASSERT_TRUE(testing::wait_until([&] { return wakes > before; }, std::chrono::seconds(5)));
  xdotool({"key", "ctrl+alt+shift+F6"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(wakes, before + 1) << "woken again before it looked";
  EXPECT_EQ(woken.take_presses(), (std::vector<int>{6, 6}));

  xdotool({"key", "ctrl+alt+shift+F6"});
  EXPECT_TRUE(testing::wait_until([&] { return wakes > before + 1; }, std::chrono::seconds(5)));
  EXPECT_EQ(woken.take_presses(), (std::vector<int>{6}));
}

}  // namespace
}  // namespace ravelo::platform
