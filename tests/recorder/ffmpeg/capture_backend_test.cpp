/*
 * Checks which capture input is chosen: on Windows the same backend whatever DISPLAY says,
 * elsewhere the X display it names, or :0 without one. The fixture restores the variable because
 * it belongs to the whole test process.
 */
#include "recorder/ffmpeg/capture_backend.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/process.h"
#include "platform/system.h"

namespace ravelo {
namespace {

// Puts DISPLAY back as it was, so later tests still reach the X server.
class DisplayVariable : public ::testing::Test {
 protected:
  void TearDown() override {
    if (saved_) {
      platform::set_env("DISPLAY", *saved_);
    } else {
      platform::unset_env("DISPLAY");
    }
  }

 private:
  // Read while the fixture is constructed, before the test body changes the variable. An empty
  // optional means it was not set, and TearDown then unsets it instead of leaving an empty value.
  std::optional<std::string> saved_ = platform::get_env("DISPLAY");
};

TEST_F(DisplayVariable, CurrentBackendFollowsThePlatformAndDisplay) {
  platform::set_env("DISPLAY", ":42");
  const CaptureBackend with_display = current_capture_backend();
  platform::unset_env("DISPLAY");
  const CaptureBackend without_display = current_capture_backend();

  if constexpr (platform::is_windows) {
    EXPECT_EQ(with_display, windows_capture_backend());
    EXPECT_EQ(without_display, windows_capture_backend());
  } else {
    EXPECT_EQ(with_display, linux_capture_backend(":42"));
    EXPECT_EQ(with_display.video_input, ":42");
    EXPECT_EQ(without_display.video_input, ":0");
  }
}

TEST(CaptureBackend, LinuxDisplayFallsBackToZero) {
  EXPECT_EQ(linux_capture_backend(":3.1").video_input, ":3.1");
  EXPECT_EQ(linux_capture_backend(std::nullopt).video_input, ":0");
  // An empty DISPLAY counts like one that is not set.
  EXPECT_EQ(linux_capture_backend("").video_input, ":0");
}

}  // namespace
}  // namespace ravelo
