#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/client_config.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/text.h"
#include "test_support.h"
#include "user_folders.h"

namespace ravelo {
namespace {

class DefaultConfig : public ::testing::Test {
 protected:
  testing::UserFolders folders_;
};

TEST_F(DefaultConfig, HoldsTheDefaultsAndCreatesTheOutputFolder) {
  ASSERT_FALSE(platform::path_exists(folders_.default_output_dir()));
  const ClientConfig config = default_config();

  EXPECT_EQ(config.output_dir, text::path_to_text(folders_.default_output_dir()));
  EXPECT_TRUE(platform::is_directory(folders_.default_output_dir()));
  EXPECT_EQ(config.ffmpeg_path, "ffmpeg");
  EXPECT_EQ(config.fps, 60u);
  EXPECT_EQ(config.quality, "Mittel");
  // None named: the window takes the first device its listing finds.
  EXPECT_EQ(config.audio_input, "");
}

TEST_F(DefaultConfig, LeavesAnExistingOutputFolderAlone) {
  testing::make_folder(folders_.default_output_dir());
  const std::string recording = platform::join_path(folders_.default_output_dir(), "ravelo-1.mp4");
  ASSERT_TRUE(platform::write_file(recording, "video"));

  EXPECT_EQ(default_config().output_dir, text::path_to_text(folders_.default_output_dir()));
  EXPECT_EQ(testing::read_file_bytes(recording), "video");
}

TEST_F(DefaultConfig, IgnoresAnOutputFolderThatCannotBeCreated) {
  // A plain file where the folder belongs.
  testing::make_folder(platform::known_folder(platform::KnownFolder::videos).value());
  ASSERT_TRUE(platform::write_file(folders_.default_output_dir(), "not a folder"));

  const ClientConfig config = default_config();
  // The path is still reported although the folder could not be made, and the file in its place is
  // not touched.
  EXPECT_EQ(config.output_dir, text::path_to_text(folders_.default_output_dir()));
  EXPECT_EQ(config.quality, "Mittel");
  EXPECT_EQ(testing::read_file_bytes(folders_.default_output_dir()), "not a folder");
}

// The defaults are made while the settings load, before the window is up:
// they must never wait on FFmpeg.
TEST_F(DefaultConfig, RunsNoFfmpeg) {
  // The fake FFmpeg as the only "ffmpeg" on PATH, noting every run.
  const std::string bin = folders_.scratch().file("bin");
  testing::make_folder(bin);
  std::filesystem::copy_file(std::filesystem::u8path(testing::fake_ffmpeg_path()),
                             std::filesystem::u8path(platform::join_path(
                                 bin, std::string("ffmpeg") + platform::executable_suffix)));
  const std::string runs = folders_.scratch().file("runs.log");
  const testing::EnvGuard log("FAKE_FFMPEG_RUN_LOG", runs);
  const testing::EnvGuard path("PATH", bin);
  ASSERT_TRUE(platform::find_program("ffmpeg"));

  EXPECT_EQ(default_config().audio_input, "");
  EXPECT_FALSE(platform::path_exists(runs));
}

// Linux resolves every folder from HOME; without it nothing resolves. The
// Windows known folders cannot be made to fail.
TEST_F(DefaultConfig, UsesRaveloInTheWorkingFolderWhenNoKnownFolderResolves) {
  if (platform::is_windows) GTEST_SKIP() << "the Windows known folders always resolve";
  const testing::EnvGuard no_home("HOME", std::nullopt);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folders_.scratch().path());

  const ClientConfig config = default_config();
  // The relative path has to be checked before the working folder is restored. Restoring comes
  // before the expectations, so the checks run with the process back in its former folder.
  const bool created = platform::is_directory("Ravelo");
  std::filesystem::current_path(previous);

  EXPECT_EQ(config.output_dir, platform::join_path(".", "Ravelo"));
  EXPECT_TRUE(created);
}

}  // namespace
}  // namespace ravelo
