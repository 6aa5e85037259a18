/*
 * Checks how the files of a folder become the short list of latest recordings. The first test
 * hands entries to pick_recent_recordings in memory and settles names, order and limit. The second
 * lets recent_recordings read a real temporary folder, with and without a reader that supplies
 * lengths.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/fs.h"
#include "recorder/session/recent_recordings.h"
#include "test_support.h"

namespace ravelo {
namespace {

std::vector<std::string> names(const std::vector<RecentRecording>& recordings) {
  std::vector<std::string> out;
  for (const auto& r : recordings) out.push_back(r.name);
  return out;
}

TEST(RecentRecordings, PicksRaveloNamesNewestFirst) {
  struct Case {
    const char* why;
    std::vector<platform::FolderEntry> files;
    std::vector<std::string> picked;
  };
  // A name counts when it is "ravelo-", digits and ".mp4" in exactly this spelling, so other
  // capitals, a second dash or a further ending rule it out. The number with twenty nines exceeds
  // the 64-bit maximum of about 1.8e19. The figure beside each name is the file's size.
  const Case cases[] = {
      {"by number, not by text: 10 is newer than 9",
       {{"ravelo-9.mp4", 1}, {"ravelo-10.mp4", 2}, {"ravelo-1700000000.mp4", 3}},
       {"ravelo-1700000000.mp4", "ravelo-10.mp4", "ravelo-9.mp4"}},
      {"other files are not recordings",
       {{"ravelo-.mp4", 1}, {"ravelo-12x.mp4", 1}, {"Ravelo-5.mp4", 1}, {"ravelo-5.MP4", 1},
        {"ravelo-5.mp4.tmp", 1}, {"ravelo--5.mp4", 1}, {"notes.txt", 1}, {"ravelo-7.mp4", 1}},
       {"ravelo-7.mp4"}},
      {"at most five",
       {{"ravelo-1.mp4", 1}, {"ravelo-2.mp4", 1}, {"ravelo-3.mp4", 1}, {"ravelo-4.mp4", 1},
        {"ravelo-5.mp4", 1}, {"ravelo-6.mp4", 1}, {"ravelo-7.mp4", 1}},
       {"ravelo-7.mp4", "ravelo-6.mp4", "ravelo-5.mp4", "ravelo-4.mp4", "ravelo-3.mp4"}},
      {"a number too large for 64 bits is no recording",
       {{"ravelo-99999999999999999999.mp4", 1}, {"ravelo-1.mp4", 1}}, {"ravelo-1.mp4"}},
      {"leading zeros: the same second, ordered by name",
       {{"ravelo-01.mp4", 1}, {"ravelo-1.mp4", 1}}, {"ravelo-01.mp4", "ravelo-1.mp4"}},
      {"an empty folder", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(names(pick_recent_recordings("/out", c.files)), c.picked);
  }
  const platform::FolderEntry one[] = {{"ravelo-3.mp4", 4096}};
  EXPECT_EQ(pick_recent_recordings("/out", one),
            (std::vector<RecentRecording>{{platform::join_path("/out", "ravelo-3.mp4"),
                                           "ravelo-3.mp4", 4096, std::nullopt}}));
}

TEST(RecentRecordings, ReadsTheFolderAndForgetsWhatIsGone) {
  testing::TempDir dir;
  const std::string folder = dir.file("Aufnahmen Ä");
  ASSERT_TRUE(platform::create_directories(folder));
  // Its number 9 would put it first in the list if folders were taken for recordings.
  ASSERT_TRUE(platform::create_directories(platform::join_path(folder, "ravelo-9.mp4")));  // a folder
  testing::write_file_bytes(platform::join_path(folder, "ravelo-5.mp4"), std::string(1000, 'x'));
  testing::write_file_bytes(platform::join_path(folder, "ravelo-6.mp4"), "");
  std::vector<std::string> asked;
  // Knows the length of one file and not of the other: a recording with an unreadable length must
  // still be listed, with its length left empty.
  const LengthReader length = [&](const std::string& path) -> std::optional<double> {
    asked.push_back(path);
    return path.ends_with("5.mp4") ? std::optional<double>(12.5) : std::nullopt;
  };

  auto recent = recent_recordings(folder, length);
  ASSERT_EQ(names(recent), (std::vector<std::string>{"ravelo-6.mp4", "ravelo-5.mp4"}));
  EXPECT_EQ(recent[0].size_bytes, 0u);
  EXPECT_EQ(recent[1].size_bytes, 1000u);
  EXPECT_EQ(recent[1].length_seconds, 12.5);
  EXPECT_EQ(recent[0].length_seconds, std::nullopt);
  // One question per listed file; the folder named like a recording is not asked about.
  EXPECT_EQ(asked.size(), 2u);

  // The path is UTF-8 and contains "Ä". Going through u8string keeps it intact on Windows, where a
  // narrow string would be read in the system's code page.
  std::filesystem::remove(std::filesystem::path(
      std::u8string(recent[0].path.begin(), recent[0].path.end())));
  EXPECT_EQ(names(recent_recordings(folder)), (std::vector<std::string>{"ravelo-5.mp4"}));
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(recent_recordings(dir.file("missing")).empty());
  EXPECT_TRUE(recent_recordings("").empty());
}

}  // namespace
}  // namespace ravelo
