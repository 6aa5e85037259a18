/*
 * Checks what is read out of FFmpeg's text output: the names in its encoder and filter listings
 * and the speed in its statistics. The parsers first run on stored listings and short literals.
 * The RealFfmpeg tests then start the installed ffmpeg and feed its output to the same parsers, so
 * they need that program on the path and a machine without a usable GPU.
 */
#include "recorder/ffmpeg/ffmpeg_capabilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "recorder/encoding/encoder_calibration.h"
#include "recorder/encoding/video_encoder.h"
#include "test_support.h"

namespace ravelo {
namespace {

std::string capabilities_fixture(const std::string& name) { return testing::fixture_text(name); }

bool has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(FfmpegLists, VideoEncodersOfRealListingsWithoutLegendOrAudio) {
  struct Case {
    const char* file;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // The absent names cover an audio encoder, pieces of the legend and its dashed line, encoders
  // that the build lacks, and a name with a carriage return still attached.
  const Case cases[] = {
      {"encoders_linux_5.1.txt",
       {"libx264", "h264_nvenc", "h264_qsv", "h264_vaapi", "a64multi"},
       {"aac", "=", "Video", "h264_mf", "------"}},
      // CRLF line ends, as a Windows FFmpeg prints them.
      {"encoders_windows_4.1.txt",
       {"libx264", "h264_nvenc", "h264_qsv", "h264_amf"},
       {"aac", "h264_mf", "h264_vaapi", "libx264\r"}},
  };
  for (const Case& c : cases) {
    const auto names = parse_video_encoders(capabilities_fixture(c.file));
    for (const auto& n : c.present) EXPECT_TRUE(has(names, n)) << c.file << ": " << n;
    for (const auto& n : c.absent) EXPECT_FALSE(has(names, n)) << c.file << ": " << n;
  }
}

TEST(FfmpegLists, FiltersOfRealListingsAndTheDesktopDuplicationGrabber) {
  // Both builds lack ddagrab, so the filter must not be reported merely because a listing comes
  // from Windows.
  for (const char* file : {"filters_linux_5.1.txt", "filters_windows_4.1.txt"}) {
    const auto names = parse_filters(capabilities_fixture(file));
    EXPECT_TRUE(has(names, "scale")) << file;
    EXPECT_TRUE(has(names, "amix")) << file;
    EXPECT_TRUE(has(names, "hwdownload")) << file;
    EXPECT_FALSE(has(names, "ddagrab")) << file;
    EXPECT_FALSE(has(names, "=")) << file;
  }
  // FFmpeg 6 and later on Windows list it as a source filter.
  const std::string six =
      "Filters:\r\n  T.. = Timeline support\r\n  | = Source or sink filter\r\n"
      " ... ddagrab           |->V       Grab Windows Desktop images using Desktop Duplication "
      "API\r\n ..C scale             V->V       Scale the input video size.\r\n";
  // Comparing the whole list also shows that the two legend lines yield no names and that the
  // order of the listing is kept.
  EXPECT_EQ(parse_filters(six), (std::vector<std::string>{"ddagrab", "scale"}));
}

TEST(FfmpegLists, GarbageAndEmptyTextGiveNothing) {
  EXPECT_TRUE(parse_video_encoders("").empty());
  // Legend lines look much like entries, so names count only after the dashed line; an entry
  // without that line above it is ignored.
  EXPECT_TRUE(parse_video_encoders(" V..... libx264  no dashed line above").empty());
  EXPECT_TRUE(parse_filters("\n\n\x01\xff garbage ->\n").empty());
}

Result<platform::CompletedProcess> run_real_ffmpeg(const std::vector<std::string>& arguments) {
  return platform::run_to_completion("ffmpeg", arguments);
}

// Follows the path from listing through candidates and trials to the final choice, with real runs
// in place of prepared answers.
TEST(RealFfmpeg, ListsX264AndEveryHardwareTrialFailsCleanlyWithoutAGpu) {
  auto listing = run_real_ffmpeg(encoder_list_arguments());
  ASSERT_TRUE(listing) << listing.error().full_text();
  FfmpegCapabilities caps;
  caps.video_encoders = parse_video_encoders(listing->out);
  ASSERT_TRUE(caps.has_video_encoder("libx264"));

  // The trial with x264 has to succeed first. It shows that the trial command itself is sound, so
  // a failure further down is due to the hardware encoder.
  const auto x264 = run_real_ffmpeg(trial_encode_arguments("libx264"));
  ASSERT_TRUE(x264);
  EXPECT_EQ(x264->exit_code, 0) << x264->err;

  // This machine has no GPU: every hardware encoder FFmpeg was built with
  // must fail its trial, and so "Automatisch" means x264.
  const auto to_try = hardware_encoders_to_try(caps, platform::is_windows);
  std::vector<std::string> working;
  for (const auto& encoder : to_try) {
    const auto trial = run_real_ffmpeg(trial_encode_arguments(encoder));
    // This asks only whether there was a run with a result. An encoder that does not work shows in
    // the exit code, which is the expected outcome here.
    ASSERT_TRUE(trial) << encoder;
    if (trial->exit_code == 0) working.push_back(encoder);
  }
  EXPECT_FALSE(to_try.empty()) << "both test FFmpeg builds have hardware encoders";
  EXPECT_TRUE(working.empty());
  EXPECT_EQ(resolve_encoder("Automatisch", working), "libx264");
}

TEST(RealFfmpeg, CalibrationRunGivesASpeed) {
  const auto run = run_real_ffmpeg(calibration_arguments("ultrafast", "27", 320, 240, 30));
  ASSERT_TRUE(run);
  EXPECT_EQ(run->exit_code, 0) << run->err;
  // FFmpeg writes its statistics to the error stream, also when the run succeeds.
  const auto speed = parse_final_speed(run->err);
  ASSERT_TRUE(speed.has_value()) << run->err;
  // Only the sign is checked, because the figure itself depends on the machine and its load.
  EXPECT_GT(*speed, 0.0);
}

// In the first case 0.52 is an interim figure and 1.87 the final one, with another line after it.
// Padding before the number is accepted. N/A and a number without the closing x give no value,
// which is kept apart from a speed of 0.
TEST(SpeedFigure, TheLastOneOfTheStatisticsCounts) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"frame=  10 fps=0.0 q=0.0 size=N/A time=00:00:00.30 bitrate=N/A speed=0.52x    \r"
       "frame= 180 fps= 59 q=-1.0 Lsize=N/A time=00:00:03.00 bitrate=N/A speed=1.87x    \n"
       "video:123kB audio:0kB\n",
       1.87},
      {"speed= 12.5x", 12.5},
      {"frame=1 speed=N/A", std::nullopt},
      {"no statistics at all", std::nullopt},
      {"speed=3", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_final_speed(text), expected) << text;
}

}  // namespace
}  // namespace ravelo
