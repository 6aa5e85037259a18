/*
 * Checks where the folders for settings, videos and the user's profile are found. The first test
 * asks for the real user's folders; the others set HOME and XDG_CONFIG_HOME to a temporary home
 * and check the Linux rules, including the user-dirs.dirs file. Guards change the environment of
 * this process, so a guard has to be alive while known_folder is called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/fs.h"
#include "platform/system.h"
#include "test_support.h"

namespace ravelo::platform {
namespace {

using ravelo::testing::EnvGuard;
using ravelo::testing::TempDir;

TEST(KnownFolder, ResolvesEveryFolderOfThisUser) {
  for (const auto folder : {KnownFolder::roaming_app_data, KnownFolder::videos, KnownFolder::profile}) {
    const auto path = known_folder(folder);
    ASSERT_TRUE(path.has_value()) << static_cast<int>(folder);
    EXPECT_FALSE(path->empty());
    // A Linux user need not have a Videos or ~/.config folder yet.
    if (is_windows || folder == KnownFolder::profile) {
      EXPECT_TRUE(is_directory(*path)) << *path;
    }
  }
}

// The XDG rules, with a private home so nothing of the real user is read.
class XdgFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (is_windows) GTEST_SKIP() << "XDG folders exist on Linux only";
  }
  // Returns the folder it was given, so a caller can pass it straight on as XDG_CONFIG_HOME. The
  // checks are EXPECT because GoogleTest's ASSERT macros work only in functions that return void.
  std::string user_dirs(const std::string& config_dir, const std::string& text) {
    EXPECT_TRUE(create_directories(config_dir));
    EXPECT_TRUE(write_file(join_path(config_dir, "user-dirs.dirs"), text));
    return config_dir;
  }

  // u8string gives UTF-8 on every system but as char8_t, hence the copy into a plain string.
  static std::string utf8(const std::filesystem::path& p) {
    const auto text = p.u8string();
    return std::string(text.begin(), text.end());
  }
  std::string home() const { return utf8(home_.path()); }

  // The order of these members matters: home_env_ calls home(), which reads home_, so the folder
  // has to be built first. They are destroyed in reverse, so the guards end before the folder
  // goes.
  TempDir home_;
  EnvGuard home_env_{"HOME", home()};
  // Without this, a value from the real environment would win over the .config folder of the
  // private home.
  EnvGuard config_env_{"XDG_CONFIG_HOME", std::nullopt};
};

TEST_F(XdgFoldersTest, WithoutSettingsFoldersLieInHome) {
  EXPECT_EQ(known_folder(KnownFolder::profile), home());
  EXPECT_EQ(known_folder(KnownFolder::roaming_app_data), join_path(home(), ".config"));
  EXPECT_EQ(known_folder(KnownFolder::videos), join_path(home(), "Videos"));
}

TEST_F(XdgFoldersTest, ConfigHomeIsUsedUnlessEmpty) {
  const std::string custom = home_.file("cfg");
  {
    EnvGuard set("XDG_CONFIG_HOME", custom);
    EXPECT_EQ(known_folder(KnownFolder::roaming_app_data), custom);
  }
  // An empty value counts as not set. The inner scope above has ended its guard by now, so this
  // one does not overlap with it.
  EnvGuard empty("XDG_CONFIG_HOME", "");
  EXPECT_EQ(known_folder(KnownFolder::roaming_app_data), join_path(home(), ".config"));
}

TEST_F(XdgFoldersTest, VideosComesFromUserDirsWithHomeExpanded) {
  // The entry stands between others and holds blanks, so both picking the right line and keeping
  // the whole quoted value are checked.
  user_dirs(join_path(home(), ".config"),
            "# written by xdg-user-dirs-update\n"
            "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
            "XDG_VIDEOS_DIR=\"$HOME/Filme und Serien\"\n"
            "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
  EXPECT_EQ(known_folder(KnownFolder::videos), home() + "/Filme und Serien");
}

TEST_F(XdgFoldersTest, VideosMayBeAnAbsolutePathInTheConfigHome) {
  // The file lies only in the custom config folder, so it is found only if the lookup follows
  // XDG_CONFIG_HOME.
  const std::string config = user_dirs(home_.file("cfg"), "XDG_VIDEOS_DIR=\"/srv/aufnahmen\"\n");
  EnvGuard set("XDG_CONFIG_HOME", config);
  EXPECT_EQ(known_folder(KnownFolder::videos), "/srv/aufnahmen");
}

TEST_F(XdgFoldersTest, UserDirsWithoutVideosFallsBackToHomeVideos) {
  // A value that neither starts with $HOME nor is absolute is ignored, as if the entry were
  // absent.
  user_dirs(join_path(home(), ".config"), "XDG_MUSIC_DIR=\"$HOME/Musik\"\nXDG_VIDEOS_DIR=relative\n");
  EXPECT_EQ(known_folder(KnownFolder::videos), join_path(home(), "Videos"));
}

TEST_F(XdgFoldersTest, NothingResolvesWithoutHome) {
  // The fixture has already cleared XDG_CONFIG_HOME, so no other base is left to build a path
  // from.
  EnvGuard no_home("HOME", std::nullopt);
  EXPECT_EQ(known_folder(KnownFolder::profile), std::nullopt);
  EXPECT_EQ(known_folder(KnownFolder::roaming_app_data), std::nullopt);
  EXPECT_EQ(known_folder(KnownFolder::videos), std::nullopt);
}

}  // namespace
}  // namespace ravelo::platform
