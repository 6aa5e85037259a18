// What is at the configuration's place but cannot be read whole as one:
// each is named in a notice, loads as the defaults (or keeps the members
// that could be read), stays as it is until a save, and is then moved to
// config.json.invalid before the new file takes its place.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "config/config_storage.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/text.h"
#include "user_folders.h"

namespace ravelo {
namespace {

namespace fs = std::filesystem;

// These values differ from what the tests store, so a result shows whether a member came from the
// file or from the defaults.
ClientConfig unreadable_defaults() { return {"D-out", "D-ffmpeg", 7, "D-quality", "D-audio"}; }

const ClientConfig edited_config{"/videos", "/usr/bin/ffmpeg", 30, "Hoch", "Mikrofon"};

class ConfigPlace : public ::testing::Test {
 protected:
  std::string config_file() const { return platform::join_path(folders_.config_dir(), "config.json"); }
  std::string invalid_file() const { return config_file() + ".invalid"; }
  void make_dir() const { testing::make_folder(folders_.config_dir()); }
  void store(const std::string& bytes) const {
    make_dir();
    testing::write_file_bytes(config_file(), bytes);
  }
  // True if the notice gives the file's path, the path it will move to and the word Standardwerte.
  // Both paths are searched for in the form path_to_text gives.
  bool notice_names_the_place(const std::string& notice) const {
    return notice.find(text::path_to_text(config_file())) != std::string::npos &&
           notice.find(text::path_to_text(invalid_file())) != std::string::npos &&
           notice.find("Standardwerte") != std::string::npos;
  }

  testing::UserFolders folders_;
};

// Something that is no small regular file; `same` tells whether the thing
// at `path` is still the one made.
struct OddThing {
  const char* reason;
  std::function<void(const std::string& path)> make;
  // Called twice, first for config.json after the read and then for config.json.invalid after the
  // save, so it must judge by the path it is given.
  std::function<bool(const fs::path& path)> same;
  bool posix_only = true;
};

void PrintTo(const OddThing& c, std::ostream* out) { *out << c.reason; }

// Looks at the link itself; following it would reach the device, which says nothing about whether
// the link was kept or moved.
bool links_to(const fs::path& path, const char* target) {
  return fs::is_symlink(path) && fs::read_symlink(path) == target;
}

const std::uintmax_t big = 200u * 1024 * 1024;

// These entries would trap a reader that opens and reads without looking first: the two devices
// never reach an end, opening a FIFO for reading normally blocks until a writer comes, and the
// last two files exceed max_config_bytes.
const OddThing odd_things[] = {
    {"a link to /dev/zero",
     [](const std::string& path) { fs::create_symlink("/dev/zero", testing::fs_path(path)); },
     [](const fs::path& path) { return links_to(path, "/dev/zero"); }},
    {"a link to /dev/urandom",
     [](const std::string& path) { fs::create_symlink("/dev/urandom", testing::fs_path(path)); },
     [](const fs::path& path) { return links_to(path, "/dev/urandom"); }},
    {"a FIFO without a writer",
     [](const std::string& path) {
       const auto made = platform::run_to_completion("mkfifo", std::vector<std::string>{path});
       ASSERT_TRUE(made && made->exit_code == 0);
     },
     [](const fs::path& path) { return fs::is_fifo(fs::symlink_status(path)); }},
    {"a 200 MB file (sparse)",
     [](const std::string& path) {
       // resize_file needs an existing file, and growing it need not fill disk blocks where the
       // file system supports sparse files.
       testing::write_file_bytes(path, "{}");
       fs::resize_file(testing::fs_path(path), big);
     },
     [](const fs::path& path) { return fs::file_size(path) == big; }, false},
    {"one byte more than 1 MiB",
     [](const std::string& path) {
       // Two braces and max_config_bytes - 1 spaces make max_config_bytes + 1 bytes. Trailing
       // spaces are valid JSON, so the size alone is the reason for refusing it.
       testing::write_file_bytes(path, "{}" + std::string(max_config_bytes - 1, ' '));
     },
     [](const fs::path& path) { return fs::file_size(path) == max_config_bytes + 1; }, false},
};

class OddThingInPlace : public ConfigPlace, public ::testing::WithParamInterface<OddThing> {};

// Reading must leave the thing in place; only the save moves it. The move has to take the link or
// FIFO itself, not its target or content, or `same` fails for the .invalid path.
TEST_P(OddThingInPlace, IsNotReadGivesDefaultsAndGoesAsideWhenSaved) {
  if (GetParam().posix_only && platform::is_windows) GTEST_SKIP() << "POSIX file kinds";
  make_dir();
  GetParam().make(config_file());

  const StoredConfig stored = read_stored_config(unreadable_defaults);
  EXPECT_EQ(stored.config, unreadable_defaults());
  EXPECT_TRUE(notice_names_the_place(stored.notice)) << stored.notice;
  EXPECT_TRUE(GetParam().same(testing::fs_path(config_file()))) << "changed by reading";

  const Status saved = save_config(edited_config);
  ASSERT_TRUE(saved) << saved.error().full_text();
  EXPECT_EQ(testing::read_file_bytes(config_file()), config_to_json(edited_config));
  EXPECT_TRUE(GetParam().same(testing::fs_path(invalid_file())));
}

INSTANTIATE_TEST_SUITE_P(Table, OddThingInPlace, ::testing::ValuesIn(odd_things));

struct UnreadableText {
  const char* reason;
  std::string bytes;
  ClientConfig expected;  // what loads
  const char* named;      // a text the notice holds
};

void PrintTo(const UnreadableText& c, std::ostream* out) { *out << c.reason; }

ClientConfig defaults_with_quality(const char* quality) {
  ClientConfig config = unreadable_defaults();
  config.quality = quality;
  return config;
}

class UnreadableTextInPlace : public ConfigPlace,
                              public ::testing::WithParamInterface<UnreadableText> {};

// Saves what was loaded, so usable members survive: from fps -5 and quality Hoch the new
// config.json gets fps 7 and Hoch, while the original bytes move to config.json.invalid. The
// second read then gives no notice, and the second save leaves the .invalid file alone.
TEST_P(UnreadableTextInPlace, IsNamedStaysUntilSavedAndIsThenKeptAside) {
  store(GetParam().bytes);

  const StoredConfig stored = read_stored_config(unreadable_defaults);
  EXPECT_EQ(stored.config, GetParam().expected);
  EXPECT_TRUE(notice_names_the_place(stored.notice)) << stored.notice;
  EXPECT_NE(stored.notice.find(GetParam().named), std::string::npos) << stored.notice;
  EXPECT_EQ(testing::read_file_bytes(config_file()), GetParam().bytes);
  EXPECT_FALSE(platform::path_exists(invalid_file()));

  ASSERT_TRUE(save_config(stored.config));
  EXPECT_EQ(testing::read_file_bytes(invalid_file()), GetParam().bytes);
  EXPECT_EQ(testing::read_file_bytes(config_file()), config_to_json(stored.config));
  // The file now written is read whole: a second save keeps the old one aside.
  const StoredConfig again = read_stored_config(unreadable_defaults);
  EXPECT_EQ(again.config, stored.config);
  EXPECT_EQ(again.notice, "");
  ASSERT_TRUE(save_config(edited_config));
  EXPECT_EQ(testing::read_file_bytes(invalid_file()), GetParam().bytes);
}

// Text that cannot be parsed loses everything, whereas a value of the wrong kind costs only its
// own member: fps as text and audio_input as null fall back, quality stays, and the notice lists
// both names together.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableTextInPlace,
    ::testing::Values(
        UnreadableText{"not JSON", "fps = 30", unreadable_defaults(), "kein gültiges JSON"},
        UnreadableText{"not UTF-8", "{\"quality\": \"Hoch\xff\"}", unreadable_defaults(), "UTF-8"},
        UnreadableText{"empty", "", unreadable_defaults(), "kein gültiges JSON"},
        UnreadableText{"one unusable value; the rest is kept",
                       R"({"fps": -5, "quality": "Hoch"})", defaults_with_quality("Hoch"),
                       "(fps)"},
        UnreadableText{"two unusable values",
                       R"({"fps": "60", "quality": "Niedrig", "audio_input": null})",
                       defaults_with_quality("Niedrig"), "(fps, audio_input)"}));

// 1e400 is beyond the range of a double, yet it belongs to an unknown member and so must not make
// the file count as unreadable.
TEST_F(ConfigPlace, ReadableFileGivesNoNoticeAndIsNotKeptAside) {
  store(R"({"fps": 30, "unknown": 1e400})");
  const StoredConfig stored = read_stored_config(unreadable_defaults);
  EXPECT_EQ(stored.config.fps, 30u);
  EXPECT_EQ(stored.notice, "");
  ASSERT_TRUE(save_config(edited_config));
  EXPECT_FALSE(platform::path_exists(invalid_file()));
}

TEST_F(ConfigPlace, MissingFileGivesNoNotice) {
  const StoredConfig stored = read_stored_config(unreadable_defaults);
  EXPECT_EQ(stored.config, unreadable_defaults());
  EXPECT_EQ(stored.notice, "");
}

// The head has 20 bytes and the closing quote and brace 2, so max_config_bytes - 22 times x fills
// the file exactly to the limit, which is inclusive.
TEST_F(ConfigPlace, ExactlyOneMebibyteIsRead) {
  const std::string head = R"({"fps": 25, "pad": ")";
  store(head + std::string(max_config_bytes - head.size() - 2, 'x') + "\"}");
  ASSERT_EQ(fs::file_size(testing::fs_path(config_file())), max_config_bytes);
  const StoredConfig stored = read_stored_config(unreadable_defaults);
  EXPECT_EQ(stored.config.fps, 25u);
  EXPECT_EQ(stored.notice, "");
}

TEST_F(ConfigPlace, TheNewestUnreadableFileIsKept) {
  store("first");
  ASSERT_TRUE(save_config(edited_config));
  store("second");
  ASSERT_TRUE(save_config(edited_config));
  EXPECT_EQ(testing::read_file_bytes(invalid_file()), "second");
}

TEST_F(ConfigPlace, AFolderInPlaceIsLeftAloneAndNotPromisedAside) {
  testing::make_folder(config_file());
  const StoredConfig stored = read_stored_config(unreadable_defaults);
  EXPECT_EQ(stored.config, unreadable_defaults());
  EXPECT_EQ(stored.notice.find(".invalid"), std::string::npos) << stored.notice;
  EXPECT_FALSE(save_config(edited_config));
  EXPECT_TRUE(platform::is_directory(config_file()));
  EXPECT_FALSE(platform::path_exists(invalid_file()));
}

}  // namespace
}  // namespace ravelo
