#include "recorder/ffmpeg/ffmpeg_probe.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "recorder/sound/audio_devices.h"
#include "recorder/ffmpeg/ffmpeg_query.h"
#include "test_support.h"

namespace ravelo {
namespace {

TEST(ProbeFfmpeg, RealFfmpegWorks) { EXPECT_TRUE(probe_ffmpeg("ffmpeg")); }

TEST(ProbeFfmpeg, ProgramThatCannotStartIsNoFfmpeg) {
  const std::string cases[] = {
      "",
      "   ",  // not replaced by "ffmpeg"
      " ffmpeg",
      "ravelo-no-such-ffmpeg",
      platform::executable_dir(),  // a folder
  };
  for (const std::string& program : cases) EXPECT_FALSE(probe_ffmpeg(program)) << "'" << program << "'";
}

// The fake exits with FAKE_FFMPEG_VERSION_EXIT only for exactly "-version",
// and with FAKE_FFMPEG_EXIT for anything else, so these see the arguments too.
TEST(ProbeFfmpeg, OnlyExitCodeZeroCounts) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"0", "1", true},
      {"1", "0", false},
      {"255", "0", false},
  };
  for (const auto& [version_exit, other_exit, expected] : cases) {
    testing::TempDir dir;
    const std::string arguments_file = dir.file("arguments");
    testing::EnvGuard version("FAKE_FFMPEG_VERSION_EXIT", version_exit);
    testing::EnvGuard other("FAKE_FFMPEG_EXIT", other_exit);
    testing::EnvGuard report("FAKE_FFMPEG_ARGS_OUT", arguments_file);

    EXPECT_EQ(probe_ffmpeg(testing::fake_ffmpeg_path()), expected) << "exit " << version_exit;
    EXPECT_EQ(testing::read_reported_arguments(arguments_file), std::vector<std::string>{"-version"});
  }
}

// A probe or listing that never ends is ended at its time limit, with what
// it started, and says so.
TEST(FfmpegQueries, AHangingProbeOrListingIsEndedAndReported) {
  testing::TempDir dir;
  testing::EnvGuard sleep("FAKE_FFMPEG_SLEEP_MS", "600000");
  testing::EnvGuard beat("FAKE_FFMPEG_HEARTBEAT_FILE", dir.file("beat"));
  const std::string program = testing::fake_ffmpeg_path();
  const std::string expected = "FFmpeg antwortet nicht: " + program;
  // Each run's limit is doubled until the fake beat before it was ended: a
  // loaded machine may take longer than a short limit just to start it.
  const auto until_seen = [&](auto run) {
    platform::RunLimits limits = ffmpeg_query_limits();
    for (limits.time_limit = std::chrono::milliseconds(700);; limits.time_limit *= 2) {
      (void)platform::remove_file(dir.file("beat"));
      auto result = run(limits);
      if (platform::file_length(dir.file("beat")).value_or(0) > 0 || limits.time_limit >= std::chrono::seconds(60)) {
        return result;
      }
    }
  };

  const Status probed = until_seen([&](const platform::RunLimits& limits) { return check_ffmpeg(program, limits); });
  ASSERT_FALSE(probed);
  EXPECT_EQ(probed.error().full_text(), expected);
  EXPECT_GT(platform::file_length(dir.file("beat")).value_or(0), 0u) << "the fake never ran";

  const auto listed = until_seen([&](const platform::RunLimits& limits) {
    return query_audio_devices(program, current_capture_backend(), limits);
  });
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error().full_text(), expected);

  // Both runs are gone: the heartbeat stops.
  EXPECT_GT(platform::file_length(dir.file("beat")).value_or(0), 0u) << "the fake never ran";
  EXPECT_TRUE(testing::wait_until(
      [&] {
        const auto before = platform::file_length(dir.file("beat")).value_or(0);
        platform::sleep_ms(300);
        return platform::file_length(dir.file("beat")).value_or(0) == before;
      },
      std::chrono::seconds(30)));
}

TEST(FfmpegQueries, AListingThatNeverEndsIsBoundedInTimeAndMemory) {
  testing::EnvGuard endless("FAKE_FFMPEG_STDOUT_BYTES", "-1");
  platform::RunLimits limits = ffmpeg_query_limits();
  limits.time_limit = std::chrono::milliseconds(700);
  const auto listed = query_audio_devices(testing::fake_ffmpeg_path(), current_capture_backend(), limits);
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error().full_text(), "FFmpeg antwortet nicht: " + testing::fake_ffmpeg_path());
  EXPECT_LE(ffmpeg_query_limits().output_limit, std::size_t{1} << 20);
}

}  // namespace
}  // namespace ravelo
