// The encoder survey and the preset measurement as the window runs them,
// against the fake FFmpeg's lists, trials and speeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/config_storage.h"
#include "main/state/background_actions.h"
#include "main/state/encoder_jobs.h"
#include "main/state/recording_flow.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "recorder/encoding/calibration_cache.h"
#include "ui_test_fixture.h"
#include "user_folders.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;

class EncoderSettings : public testing::UiTest {
 protected:
  EncoderSettings() {
    // Two hardware encoders in the lists; NVENC passes its trial.
    set("FAKE_FFMPEG_ENCODERS", platform::is_windows ? "h264_nvenc,h264_qsv" : "h264_vaapi,h264_nvenc");
    set("FAKE_FFMPEG_WORKING_ENCODERS", "h264_nvenc");
    set("FAKE_FFMPEG_PRESET_SPEEDS", "medium=0.5,fast=0.8,faster=1.1,veryfast=1.6");
    // What earlier runs of the fake kept (none of its trials passed then)
    // would stand for this build: a fresh cache, and a fresh survey. A
    // survey still under way, or its result not yet handed over, would
    // bring that cache back.
    EXPECT_TRUE(jobs_quiet(20s));
    (void)platform::remove_file(calibration_cache_path());
    ui_.state.encoders = EncoderKnowledge{};
    ui_.state.encoders.screen_width = 1920;
    ui_.state.encoders.screen_height = 1080;
    ui_.state.config.quality = "Hoch";
    ui_.state.config.fps = 60;
  }

  std::string current_plan_preset() const { return current_video_plan(ui_.state).preset; }

  // Until the survey and the measurement are in.
  bool frames_until_measured() {
    return testing::wait_until(
        [&] {
          ui_.frame();
          return ui_.state.encoders.surveyed && !ui_.state.encoders.measuring &&
                 ui_.state.runner->idle() && ui_.state.measurer->idle();
        },
        20s);
  }
};

TEST_F(EncoderSettings, MeasuredPresetShowsBesideTheQualityAndIsKept) {
  ui_.state.config.encoder = "libx264";
  ASSERT_TRUE(frames_until_measured());
  ui_.frame();
  const std::string note = "Hoch – angepasst: veryfast, damit 60 Bilder/s gehalten werden";
  EXPECT_TRUE(ui_.shows(note));
  EXPECT_EQ(current_plan_preset(), "veryfast");

  // The measurement is in the cache file beside the configuration.
  ASSERT_TRUE(testing::wait_until([&] { return ui_.state.measurer->idle(); }, 30s));
  const CalibrationCache cache = load_calibration_cache(calibration_cache_path());
  const auto* speeds = find_speeds(cache, {ui_.state.encoders.surveyed_program, "ffmpeg version fake",
                                           1920, 1080, 60});
  ASSERT_NE(speeds, nullptr);
  EXPECT_DOUBLE_EQ(speeds->at("veryfast"), 1.6);
  EXPECT_EQ(speeds->count("superfast"), 0u) << "measuring stops at the first that keeps up";

  // A recording that fell behind makes the window measure again.
  ui_.state.recording_key = CalibrationKey{ui_.state.encoders.surveyed_program,
                                           "ffmpeg version fake", 1920, 1080, 60};
  set("FAKE_FFMPEG_PRESET_SPEEDS", "medium=1.3");
  forget_measurement(ui_.state, *ui_.state.recording_key);
  ASSERT_TRUE(frames_until_measured());
  ui_.frame();
  EXPECT_FALSE(ui_.shows(note)) << "medium keeps up now";
  EXPECT_EQ(current_plan_preset(), "medium");
}

TEST_F(EncoderSettings, ACacheThatCannotBeSavedIsSaidOnceAndLeavesNoFile) {
  const std::string cache = calibration_cache_path();
  ASSERT_TRUE(platform::create_directories(cache));
  // Gone whatever the test finds (under wine the folder is the shared one).
  const struct FolderGone {
    std::string path;
    ~FolderGone() {
      std::error_code ignored;
      std::filesystem::remove(testing::fs_path(path), ignored);
    }
  } gone{cache};
  ui_.state.config.encoder = "libx264";
  ASSERT_TRUE(frames_until_measured());  // the survey's trials and the measurement are saved
  ASSERT_TRUE(jobs_quiet(20s));
  ui_.frame();
  const std::string note = "Die Messwerte können nicht gespeichert werden";
  const auto times_said = [&] {
    std::size_t n = 0;
    for (std::size_t at = ui_.state.status.find(note); at != std::string::npos;
         at = ui_.state.status.find(note, at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(times_said(), 1u) << ui_.state.status;
  EXPECT_FALSE(platform::path_exists(cache + ".tmp"));

  // Each later save fails too, silently now.
  ui_.state.status = "Bereit";
  forget_measurement(ui_.state, *calibration_key(ui_.state));
  ASSERT_TRUE(frames_until_measured());
  ASSERT_TRUE(jobs_quiet(20s));
  EXPECT_EQ(ui_.state.status, "Bereit");
  EXPECT_FALSE(platform::path_exists(cache + ".tmp"));
}

TEST_F(EncoderSettings, EncoderRowOffersWhatPassedItsTrial) {
  ASSERT_TRUE(frames_until_measured());
  ui_.click("Erweitert");
  ui_.frame();
  ASSERT_TRUE(ui_.shows("Encoder:"));
  EXPECT_TRUE(ui_.shows("Automatisch"));
  ui_.click("Automatisch");
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Software (x264)"));
  EXPECT_TRUE(ui_.shows("NVIDIA NVENC"));
  EXPECT_FALSE(ui_.shows(platform::is_windows ? "Intel Quick Sync" : "VA-API")) << "its trial failed";
  // "Automatisch" takes the working hardware encoder: no preset note.
  EXPECT_FALSE(ui_.shows("Hoch – angepasst: veryfast, damit 60 Bilder/s gehalten werden"));
  ui_.click("Software (x264)");
  ui_.frame();
  EXPECT_EQ(ui_.state.config.encoder, "libx264");
  ASSERT_TRUE(frames_until_measured());
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Hoch – angepasst: veryfast, damit 60 Bilder/s gehalten werden"));
}

TEST_F(EncoderSettings, AStartAbandonsTheMeasurementAndItIsMadeAfterTheRecording) {
  ui_.state.config.encoder = "libx264";
  set("FAKE_FFMPEG_SLEEP_MS", "400");  // each measured preset takes a while
  ASSERT_TRUE(testing::wait_until(
      [&] {
        ui_.frame();
        return ui_.state.encoders.measuring;
      },
      20s));
  toggle_recording(ui_.state);
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  EXPECT_EQ(ui_.state.recording_plan.preset, "veryfast")
      << "nothing measured yet: Hoch's own medium, but no slower than veryfast";
  ASSERT_TRUE(testing::wait_until(
      [&] {
        ui_.frame();
        return !ui_.state.encoders.measuring;
      },
      30s));
  const CalibrationKey key{ui_.state.encoders.surveyed_program, "ffmpeg version fake", 1920, 1080, 60};
  EXPECT_EQ(find_speeds(ui_.state.encoders.cache, key), nullptr) << "abandoned, nothing kept";
  toggle_recording(ui_.state);
  ASSERT_TRUE(frames_until_idle(30s));
  ASSERT_TRUE(frames_until_measured());
  ASSERT_NE(find_speeds(ui_.state.encoders.cache, key), nullptr);
  EXPECT_EQ(current_plan_preset(), "veryfast");
}

TEST_F(EncoderSettings, AHardwareEncoderFailingAtItsStartRecordsWithX264) {
  set("FAKE_FFMPEG_RECORD_FAILS_WITH", "h264_nvenc");
  ASSERT_TRUE(frames_until_measured());
  toggle_recording(ui_.state);
  ASSERT_TRUE(testing::wait_until(
      [&] {
        ui_.frame();
        return ui_.state.recording && !ui_.state.starting && ui_.state.software_fallback == false &&
               ui_.state.recording_plan.encoder == "libx264";
      },
      30s));
  EXPECT_NE(ui_.state.status.find("Der Hardware-Encoder „NVIDIA NVENC“ ließ sich nicht starten; "
                                  "diese Aufnahme läuft mit Software (x264)."),
            std::string::npos)
      << ui_.state.status;
  EXPECT_NE(ui_.state.status_details.find("No capable devices found"), std::string::npos);
  toggle_recording(ui_.state);
  ASSERT_TRUE(frames_until_idle(30s));
  EXPECT_TRUE(ui_.state.status.starts_with("Aufnahme gespeichert")) << ui_.state.status;
}

}  // namespace
}  // namespace ravelo
