// The window's global hotkeys as the X server delivers a press of them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "main/state/app_state.h"
#include "main/state/recording_flow.h"
#include "platform/process.h"
#include "platform/system.h"
#include "test_support.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;

std::vector<int> ids_of_one_press(AppState& state, const std::string& keys) {
  const std::vector<std::string> arguments = {"key", keys};
  auto pressed = platform::run_to_completion("xdotool", arguments);
  EXPECT_TRUE(pressed && pressed->exit_code == 0) << (pressed ? pressed->err : pressed.error().full_text());
  // All ids of one press come with its one event.
  std::vector<int> ids;
  EXPECT_TRUE(testing::wait_until(
      [&] {
        ids = state.aids.hotkeys.receiver->take_presses();
        return !ids.empty();
      },
      10s))
      << keys;
  return ids;
}

// Keys F7 and F8 with Ctrl+Alt+Shift are this file's own.
TEST(HotkeyBinding, APauseKeyThatIsTheStartKeyIsNotBound) {
  RAVELO_REQUIRE_ENVIRONMENT(!platform::get_env("DISPLAY").value_or("").empty(), "an X display");
  AppState state;
  state.config.hotkey = "Ctrl+Alt+Shift+F8";
  state.config.pause_hotkey = "strg + alt + umschalt + f8";
  open_global_hotkeys(state);
  ASSERT_TRUE(state.aids.hotkeys.receiver) << state.aids.hotkeys.unavailable;
  EXPECT_TRUE(state.aids.hotkeys.notes.empty());
  EXPECT_EQ(ids_of_one_press(state, "ctrl+alt+shift+F8"), std::vector<int>{toggle_hotkey_id});

  // Apart again, both are bound.
  state.config.pause_hotkey = "Ctrl+Alt+Shift+F7";
  update_recording_aids(state, {}, platform::mono_now());
  EXPECT_EQ(ids_of_one_press(state, "ctrl+alt+shift+F7"), std::vector<int>{pause_hotkey_id});
  EXPECT_EQ(ids_of_one_press(state, "ctrl+alt+shift+F8"), std::vector<int>{toggle_hotkey_id});
}

}  // namespace
}  // namespace ravelo
