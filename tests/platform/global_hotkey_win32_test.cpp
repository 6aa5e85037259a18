#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/global_hotkey.h"

namespace ravelo::platform {
namespace {

constexpr int closing = 8;

// Takes the presses until the closing id arrives: the system keeps their
// order, so all sent before it have come too.
std::vector<int> presses_through_the_closing_one(GlobalHotkeys& hotkeys) {
  std::vector<int> all;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::find(all.begin(), all.end(), closing) == all.end() && std::chrono::steady_clock::now() < end) {
    for (int id : hotkeys.take_presses()) all.push_back(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return all;
}

// What the system sends for a registered combination reaches the receiver
// under its id, also when no event loop but take_presses dispatches.
TEST(Win32Hotkeys, TakesTheHotkeyMessagesOfItsWindow) {
  auto hotkeys = GlobalHotkeys::open();
  ASSERT_TRUE(hotkeys) << hotkeys.error().full_text();
  ASSERT_EQ((*hotkeys)->bind(9, {.ctrl = true, .alt = true, .shift = true, .key = "F9"}),
            HotkeyBinding::active);
  auto* window = static_cast<HWND>((*hotkeys)->native_handle());
  ASSERT_TRUE(PostMessageW(window, WM_HOTKEY, 9, MAKELPARAM(MOD_CONTROL | MOD_ALT, VK_F9)));
  ASSERT_TRUE(PostMessageW(window, WM_HOTKEY, 9, MAKELPARAM(MOD_CONTROL | MOD_ALT, VK_F9)));
  ASSERT_TRUE(PostMessageW(window, WM_HOTKEY, closing, MAKELPARAM(MOD_CONTROL | MOD_ALT, VK_F8)));
  EXPECT_EQ(presses_through_the_closing_one(**hotkeys), (std::vector<int>{9, 9, closing}));
}

// Keys typed through the system's input queue, as a user's.
TEST(Win32Hotkeys, CountsInjectedKeys) {
  auto hotkeys = GlobalHotkeys::open();
  ASSERT_TRUE(hotkeys) << hotkeys.error().full_text();
  ASSERT_EQ((*hotkeys)->bind(10, {.ctrl = true, .alt = true, .shift = true, .key = "F10"}),
            HotkeyBinding::active);
  ASSERT_EQ((*hotkeys)->bind(closing, {.ctrl = true, .alt = true, .shift = true, .key = "F8"}),
            HotkeyBinding::active);
  auto key = [](WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
  };
  for (const WORD vk : {VK_F10, VK_F8}) {
    INPUT chord[] = {key(VK_CONTROL, false), key(VK_MENU, false), key(VK_SHIFT, false),
                     key(vk, false),         key(vk, true),       key(VK_SHIFT, true),
                     key(VK_MENU, true),     key(VK_CONTROL, true)};
    ASSERT_EQ(SendInput(8, chord, sizeof(INPUT)), 8u);
  }
  EXPECT_EQ(presses_through_the_closing_one(**hotkeys), (std::vector<int>{10, closing}));
}

}  // namespace
}  // namespace ravelo::platform
