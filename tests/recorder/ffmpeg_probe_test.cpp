#include "recorder/ffmpeg_probe.h"

#include <gtest/gtest.h>

#include "platform/process.h"
#include "test_support.h"

namespace ravelo {
namespace {

// Needs a real FFmpeg that can be started by its bare name.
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
  // Each row holds the exit code for "-version", the code for other arguments, and the expected
  // answer. In the first row a probe with different arguments would get 1 and fail; in the other
  // two it would get 0 and wrongly pass.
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

}  // namespace
}  // namespace ravelo
