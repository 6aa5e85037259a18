/*
 * Checks saving and loading of the configuration against real files, down to the exact bytes and
 * system error codes. A save is expected to create the folder, write config.json.tmp and rename it
 * to config.json; some tests block one of these steps by placing a file or folder in the way, then
 * look at the error and at what is left on disk. Loading is expected to fall back to the defaults
 * without changing what lies at the configuration's place. Each test gets its own fixture object,
 * and with it its own folders.
 */
#include "config/config_storage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/fs.h"
#include "platform/system.h"
#include "platform/text.h"
#include "user_folders.h"

namespace ravelo {
namespace {

using namespace std::string_literals;

// Codes the system gives for the two blocked file steps.
int code_mkdir_onto_file() {
  return platform::is_windows ? 183 /* ERROR_ALREADY_EXISTS */ : EEXIST;
}
// Renaming a plain file onto a folder fails; POSIX names this EISDIR, while Windows reports access
// denied.
int code_rename_onto_folder() {
  return platform::is_windows ? platform::error_code_access_denied() : EISDIR;
}
int code_write_to_folder() {
  return platform::is_windows ? platform::error_code_access_denied() : EISDIR;
}

const ClientConfig edited{R"(D:\Aufnahmen\Spiele)", R"(C:\Tools\ffmpeg.exe)", 120, "Hoch",
                          "Mikrofon (USB Audio)"};

class ConfigStorage : public ::testing::Test {
 protected:
  std::string file(const std::string& name) const {
    return platform::join_path(folders_.config_dir(), name);
  }
  std::string config_file() const { return file("config.json"); }
  std::string temporary_file() const { return file("config.json.tmp"); }

  // Puts `bytes` into config.json, creating the folder.
  void store(const std::string& bytes) const {
    testing::make_folder(folders_.config_dir());
    // A failed ASSERT here returns from this helper only; the calling test is marked failed but
    // runs on.
    ASSERT_TRUE(platform::write_file(config_file(), bytes));
  }

  testing::UserFolders folders_;
};

TEST_F(ConfigStorage, PathIsConfigJsonInRaveloInTheRoamingFolder) {
  EXPECT_EQ(config_path(), config_file());
  EXPECT_EQ(testing::fs_path(config_path()).filename(), "config.json");
  EXPECT_EQ(testing::fs_path(config_path()).parent_path().filename(), "ravelo");
}

TEST_F(ConfigStorage, FirstLoadGivesTheDefaultsAndCreatesNothing) {
  EXPECT_EQ(load_config(), default_config());
  EXPECT_FALSE(platform::path_exists(folders_.config_dir()));
}

TEST_F(ConfigStorage, FirstSaveCreatesFolderAndFileAndLeavesNoTemporary) {
  const Status saved = save_config(edited);
  ASSERT_TRUE(saved) << saved.error().full_text();

  EXPECT_EQ(testing::read_file_bytes(config_file()), config_to_json(edited));
  EXPECT_FALSE(platform::path_exists(temporary_file()));
  EXPECT_EQ(load_config(), edited);
}

TEST_F(ConfigStorage, FileWhereTheFolderBelongs) {
  // The parent must exist before a plain file can take the folder's own name.
  testing::make_folder(platform::known_folder(platform::KnownFolder::roaming_app_data).value());
  ASSERT_TRUE(platform::write_file(folders_.config_dir(), "in the way"));

  EXPECT_EQ(load_config(), default_config());

  const Status saved = save_config(edited);
  ASSERT_FALSE(saved);
  const std::string message = "Konfigurationsordner kann nicht erstellt werden: " +
                              text::path_to_text(folders_.config_dir());
  EXPECT_EQ(saved.error().short_text(), message);
  // This step adds a message of its own and keeps the system error as its single cause;
  // full_text() joins the two with a colon.
  ASSERT_EQ(saved.error().causes().size(), 1u);
  EXPECT_EQ(saved.error().causes()[0].os_code(), code_mkdir_onto_file());
  EXPECT_EQ(saved.error().full_text(),
            message + ": " + platform::os_error(code_mkdir_onto_file()).short_text());
  EXPECT_EQ(testing::read_file_bytes(folders_.config_dir()), "in the way");
}

TEST_F(ConfigStorage, FolderWhereTheFileBelongs) {
  testing::make_folder(config_file());

  EXPECT_EQ(load_config(), default_config());

  const Status saved = save_config(edited);
  ASSERT_FALSE(saved);
  // The OS error alone: no message of its own, no causes.
  EXPECT_EQ(saved.error().os_code(), code_rename_onto_folder());
  EXPECT_EQ(saved.error().short_text(), platform::os_error(code_rename_onto_folder()).short_text());
  EXPECT_TRUE(saved.error().causes().empty());
  // The temporary file was already written when the rename failed, so the save has to delete it
  // itself.
  EXPECT_FALSE(platform::path_exists(temporary_file())) << "the failed save left its temporary file";
  EXPECT_TRUE(platform::is_directory(config_file()));
}

struct UnusableFile {
  const char* reason;
  std::string bytes;
};

// GoogleTest finds this by argument-dependent lookup, so it must share the type's namespace;
// failures then show the reason instead of a dump of the bytes.
void PrintTo(const UnusableFile& c, std::ostream* out) { *out << c.reason; }

class UnusableConfigFile : public ConfigStorage,
                           public ::testing::WithParamInterface<UnusableFile> {};

TEST_P(UnusableConfigFile, LoadsAsDefaultsAndStaysUnchanged) {
  store(GetParam().bytes);

  EXPECT_EQ(load_config(), default_config());
  EXPECT_EQ(testing::read_file_bytes(config_file()), GetParam().bytes);
  EXPECT_FALSE(platform::path_exists(temporary_file()));
}

// The cut-off case keeps 40 bytes: 19 up to and including the quote that opens the output_dir
// value, then 21 of the escaped path through Spiele, so the string is never closed. The byte-order
// mark stands before an otherwise valid document, so the mark alone makes that case unusable.
INSTANTIATE_TEST_SUITE_P(
    Table, UnusableConfigFile,
    ::testing::Values(UnusableFile{"not JSON", "fps = 30"},
                      UnusableFile{"not valid UTF-8", "{\"quality\": \"Hoch\xff\"}"},
                      UnusableFile{"Latin-1 text", "{\"audio_input\": \"Ger\xe4t\"}"},
                      UnusableFile{"empty", ""},
                      UnusableFile{"byte-order mark", "\xEF\xBB\xBF" + config_to_json(edited)},
                      UnusableFile{"cut off", config_to_json(edited).substr(0, 40)}));

TEST_F(ConfigStorage, FileWithSomeMembersTakesTheRestFromTheDefaults) {
  store(R"({"fps": 30, "quality": "Niedrig"})");

  ClientConfig expected = default_config();
  expected.fps = 30;
  expected.quality = "Niedrig";
  EXPECT_EQ(load_config(), expected);
}

TEST_F(ConfigStorage, LeftoverTemporaryFileIsIgnoredAndOverwritten) {
  store(config_to_json(edited));
  // 5000 bytes are far more than the new document has, so a write that did not truncate the old
  // temporary file would leave a tail of x behind.
  ASSERT_TRUE(platform::write_file(temporary_file(), std::string(5000, 'x')));

  EXPECT_EQ(load_config(), edited);

  ClientConfig changed = edited;
  changed.fps = 30;
  const Status saved = save_config(changed);
  ASSERT_TRUE(saved) << saved.error().full_text();
  EXPECT_EQ(testing::read_file_bytes(config_file()), config_to_json(changed));
  EXPECT_FALSE(platform::path_exists(temporary_file()));
}

// The known fps and quality are read, while version and window are skipped; because a save writes
// the loaded configuration and not the old text, the unknown members are gone afterwards.
TEST_F(ConfigStorage, UnknownMembersVanishOnTheNextSave) {
  store(R"({"version": 3, "fps": 30, "window": {"width": 800}, "quality": "Hoch"})");
  const ClientConfig loaded = load_config();
  ASSERT_EQ(loaded.fps, 30u);

  ASSERT_TRUE(save_config(loaded));
  EXPECT_EQ(testing::read_file_bytes(config_file()), config_to_json(loaded));
}

TEST_F(ConfigStorage, FailedWriteKeepsTheFileAndALaterSaveWrites) {
  ASSERT_TRUE(save_config(edited));
  // A folder named like the temporary file makes the write step fail.
  testing::make_folder(temporary_file());

  ClientConfig changed = edited;
  changed.audio_input = "Headset";
  const ClientConfig before = changed;
  // The write fails before any rename, so config.json still holds the first save, and the edits
  // stay in `changed` for another try.
  const Status failed = save_config(changed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().os_code(), code_write_to_folder());
  EXPECT_EQ(failed.error().short_text(), platform::os_error(code_write_to_folder()).short_text());
  EXPECT_TRUE(failed.error().causes().empty());
  EXPECT_EQ(changed, before);
  EXPECT_EQ(testing::read_file_bytes(config_file()), config_to_json(edited));

  // std::filesystem::remove also deletes an empty folder, which clears the way for the next save.
  std::filesystem::remove(testing::fs_path(temporary_file()));
  const Status saved = save_config(changed);
  ASSERT_TRUE(saved) << saved.error().full_text();
  EXPECT_EQ(load_config(), changed);
}

TEST_F(ConfigStorage, FailedRenameThenALaterSaveWrites) {
  testing::make_folder(config_file());
  ASSERT_FALSE(save_config(edited));
  std::filesystem::remove(testing::fs_path(config_file()));

  const Status saved = save_config(edited);
  ASSERT_TRUE(saved) << saved.error().full_text();
  EXPECT_EQ(load_config(), edited);
  EXPECT_FALSE(platform::path_exists(temporary_file()));
}

// The location is looked up anew on every call; on Linux it follows
// XDG_CONFIG_HOME and HOME, and falls back to the working folder.
TEST_F(ConfigStorage, LocationIsLookedUpOnEveryCall) {
  if (platform::is_windows) GTEST_SKIP() << "the Windows roaming folder cannot be moved";
  const std::string elsewhere = folders_.scratch().file("elsewhere");
  {
    // The guard puts the variable back at the end of this block, so the next lookup must give the
    // first location again.
    const testing::EnvGuard config_home("XDG_CONFIG_HOME", elsewhere);
    EXPECT_EQ(config_path(),
              platform::join_path(platform::join_path(elsewhere, "ravelo"), "config.json"));
    ASSERT_TRUE(save_config(edited));
    EXPECT_EQ(load_config(), edited);
  }
  EXPECT_EQ(config_path(), config_file());
  EXPECT_FALSE(platform::path_exists(config_file()));
}

TEST_F(ConfigStorage, UsesRaveloInTheWorkingFolderWhenTheRoamingFolderIsUnknown) {
  if (platform::is_windows) GTEST_SKIP() << "the Windows roaming folder always resolves";
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folders_.scratch().path());
  const testing::EnvGuard no_home("HOME", std::nullopt);

  // Results are collected first and checked only after the working folder is restored: a failing
  // ASSERT returns at once and would leave later tests in the scratch folder. Reading and loading
  // must come before the restore, because the path used here is relative to the working folder.
  const std::string path = config_path();
  const Status saved = save_config(edited);
  const bool written = testing::read_file_bytes(platform::join_path("ravelo", "config.json")) ==
                       config_to_json(edited);
  const ClientConfig loaded = load_config();
  std::filesystem::current_path(previous);

  EXPECT_EQ(path, platform::join_path(platform::join_path(".", "ravelo"), "config.json"));
  ASSERT_TRUE(saved) << saved.error().full_text();
  EXPECT_TRUE(written);
  EXPECT_EQ(loaded, edited);
}

}  // namespace
}  // namespace ravelo
