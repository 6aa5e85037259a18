/*
 * Checks that changed settings reach the configuration file through the window's own frames, with
 * no save button pressed. Clicks or a device listing change the settings, further frames let the
 * save come due, and the tests then look at the file or at the status text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "config/client_config.h"
#include "config/config_storage.h"
#include "main/state/background_actions.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "ui_test_fixture.h"
#include "user_folders.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;

class SettingsSaving : public testing::UiTest {
 protected:
  // Takes the present settings as the stored ones. A default-made SaveDebounce never asks for a
  // save, so without this no test here would see a file.
  SettingsSaving() { ui_.state.settings_saves = SaveDebounce(ui_.state.config); }

  // Reads the file itself rather than the window's state. Text that does not parse counts as not
  // saved yet, and the wait goes on for up to 30 s.
  bool stored_fps_becomes(std::uint32_t fps) {
    return testing::wait_until(
        [&] {
          ui_.frame();
          const auto stored = config_from_json(testing::read_file_bytes(config_path()),
                                               [] { return ClientConfig{}; });
          return stored && stored->fps == fps;
        },
        30s);
  }

  testing::UserFolders folders_;  // an empty configuration folder, also under wine
};

TEST_F(SettingsSaving, AChangedSettingIsSavedSoonWithoutAskingAndSilently) {
  ui_.frame();
  EXPECT_FALSE(platform::path_exists(config_path())) << "nothing changed yet";
  ui_.click("60");
  ASSERT_EQ(ui_.state.config.fps, 60u);
  // Without a requested repaint an idle window might draw no further frame, and the change would
  // stay unsaved.
  ASSERT_TRUE(ui_.repaint_after.has_value());
  EXPECT_LE(*ui_.repaint_after, SaveDebounce::rest) << "the frame that saves comes in time";

  ASSERT_TRUE(stored_fps_becomes(60));
  EXPECT_EQ(ui_.state.status, "Bereit");
}

// With no device stored the first listed one is taken; that alone is the
// program's doing and writes no file.
TEST_F(SettingsSaving, TheDeviceTakenFromTheFirstListingIsNotSavedByItself) {
  ui_.state.device_from_listing = true;
  take_listing(ui_.state, std::vector<AudioDevice>{{"mic.source", "Mikrofon"}}, ListingUse::startup);
  ASSERT_EQ(ui_.state.config.audio_input, "mic.source");
  for (int i = 0; i < 5; ++i) {
    ui_.frame();
    // Five frames a quarter of the longest wait apart put the last one a full wait after the
    // first, so a save would have come due by then.
    std::this_thread::sleep_for(SaveDebounce::longest / 4);
  }
  EXPECT_FALSE(platform::path_exists(config_path()));
  ui_.click("60");
  ASSERT_TRUE(stored_fps_becomes(60)) << "a change of the user's is saved, with the device";
  EXPECT_NE(testing::read_file_bytes(config_path()).find("mic.source"), std::string::npos);
}

TEST_F(SettingsSaving, AFailedSaveIsShownInTheStatus) {
  if (platform::is_windows) GTEST_SKIP() << "the configuration folder is not movable there";
  // An ordinary file cannot hold a folder, so the configuration path set below it can never be
  // created.
  testing::write_file_bytes(dir_.file("blocker"), "");
  set("XDG_CONFIG_HOME", platform::join_path(dir_.file("blocker"), "config"));
  ui_.click("60");
  // The calibration cache, in the same folder, may say first that it
  // cannot be saved either.
  EXPECT_TRUE(testing::wait_until(
      [&] {
        ui_.frame();
        return testing::starts_with(ui_.state.status, "Konfiguration konnte nicht gespeichert werden: ");
      },
      30s))
      << ui_.state.status;
}

}  // namespace
}  // namespace ravelo
