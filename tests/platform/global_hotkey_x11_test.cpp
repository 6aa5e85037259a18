#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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

  // Presses the closing combination and takes the presses until it arrives:
  // the X server keeps their order, so all typed before it have come too.
  std::vector<int> presses_through_the_closing_one() {
    xdotool({"key", "ctrl+alt+shift+F7"});
    std::vector<int> all;
    const bool closed = testing::wait_until(
        [&] {
          for (int id : hotkeys->take_presses()) all.push_back(id);
          return std::find(all.begin(), all.end(), closing) != all.end();
        },
        std::chrono::seconds(30));
    EXPECT_TRUE(closed) << "the closing press never came";
    return all;
  }

  static constexpr int closing = 7;
  std::unique_ptr<GlobalHotkeys> hotkeys;
};

TEST_F(X11Hotkeys, CountsEachPressOfItsCombinationOnly) {
  ASSERT_EQ(hotkeys->bind(4, {.ctrl = true, .alt = true, .shift = true, .key = "F3"}),
            HotkeyBinding::active);
  ASSERT_EQ(hotkeys->bind(5, {.ctrl = true, .alt = true, .shift = true, .key = "F4"}),
            HotkeyBinding::active);
  ASSERT_EQ(hotkeys->bind(closing, {.ctrl = true, .alt = true, .shift = true, .key = "F7"}),
            HotkeyBinding::active);
  xdotool({"key", "ctrl+alt+shift+F3"});
  xdotool({"key", "ctrl+alt+shift+F4", "ctrl+alt+shift+F3"});
  xdotool({"key", "ctrl+shift+F3"});  // not the combination
  EXPECT_EQ(presses_through_the_closing_one(), (std::vector<int>{4, 5, 4, closing}));

  // Num Lock on: the same combination still counts.
  xdotool({"key", "Num_Lock"});
  xdotool({"key", "ctrl+alt+shift+F4"});
  xdotool({"key", "Num_Lock"});
  EXPECT_EQ(presses_through_the_closing_one(), (std::vector<int>{5, closing}));

  // Held with auto-repeat: one press. (How long it is held is the input.)
  xdotool({"keydown", "ctrl+alt+shift+F3"});
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  xdotool({"keyup", "ctrl+alt+shift+F3"});
  EXPECT_EQ(presses_through_the_closing_one(), (std::vector<int>{4, closing}));

  hotkeys->unbind(4);
  xdotool({"key", "ctrl+alt+shift+F3"});
  EXPECT_EQ(presses_through_the_closing_one(), (std::vector<int>{closing}));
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

  // Taken until `count` presses have come (in more than one look if the
  // server is slow to send them).
  const auto take = [&](std::size_t count) {
    std::vector<int> all;
    (void)testing::wait_until(
        [&] {
          for (int id : woken.take_presses()) all.push_back(id);
          return all.size() >= count;
        },
        std::chrono::seconds(30));
    return all;
  };

  xdotool({"key", "ctrl+alt+shift+F6"});
  ASSERT_TRUE(testing::wait_until([&] { return wakes > before; }, std::chrono::seconds(30)));
  xdotool({"key", "ctrl+alt+shift+F6"});
  // A second wake would come now, if at all; none can come later.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(wakes, before + 1) << "woken again before it looked";
  EXPECT_EQ(take(2), (std::vector<int>{6, 6}));

  const int looked = wakes;
  xdotool({"key", "ctrl+alt+shift+F6"});
  EXPECT_TRUE(testing::wait_until([&] { return wakes > looked; }, std::chrono::seconds(30)));
  EXPECT_EQ(take(1), (std::vector<int>{6}));
}

}  // namespace
}  // namespace ravelo::platform
