/*
 * Checks the log that writes the items drawn in a frame to a tab-separated file. item_log_text is
 * tested first as a plain conversion from items to lines. ItemLog is then run over a series of
 * frames to see when it replaces the file, how it reports a failed write and when the environment
 * turns it on. The file tests use item_log_text for the expected contents, so they rely on the
 * first tests for the format itself.
 */
#include "main/toolkit/item_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/process.h"
#include "test_support.h"

namespace ravelo {
namespace {

using testing::TempDir;

TEST(ItemLog, AFramesItemsBecomeItsLines) {
  struct Case {
    const char* what;
    std::vector<DrawnItem> items;
    std::string lines;
  };
  // The fields are kind, label, left, top, right and bottom. The window has no label, which leaves
  // two tabs in a row, and its line comes before those of the items.
  const std::string window = "window\t\t0\t0\t820\t620\n";
  // An item lists its label, id, left, top, right, bottom and kind; the id is not written. Edges
  // are rounded, so 360.2 becomes 360 and 380.6 becomes 381. In the last row -0.4 must come out as
  // "0" and not "-0", and 0.5 goes up to 1. Escaping keeps each item on one line with a fixed
  // number of fields.
  const Case cases[] = {
      {"nothing drawn: the window alone", {}, window},
      {"each kind by its name, in drawing order",
       {{"Erweitert", 7, 8, 360.2f, 812, 380.6f, ItemKind::header},
        {"30", 9, 120, 185, 140.4f, 201, ItemKind::choice},
        {"Neu laden", 3, 400, 10, 480, 30, ItemKind::button},
        {"##encoder", 4, 200, 400, 500, 420, ItemKind::combo},
        {"libx264", 0, 204, 402, 260, 418, ItemKind::text},
        {"h264_nvenc", 5, 204, 430, 500, 450, ItemKind::list_item},
        {"##output_dir", 6, 100, 500, 600, 520, ItemKind::field},
        {"Pegel", 0, 10, 20, 110, 40, ItemKind::bar},
        {"FFmpeg:", 0, 10, 50, 60, 70, ItemKind::text}},
       window + "header\tErweitert\t8\t360\t812\t381\n"
                "choice\t30\t120\t185\t140\t201\n"
                "button\tNeu laden\t400\t10\t480\t30\n"
                "combo\t##encoder\t200\t400\t500\t420\n"
                "text\tlibx264\t204\t402\t260\t418\n"
                "list-item\th264_nvenc\t204\t430\t500\t450\n"
                "field\t##output_dir\t100\t500\t600\t520\n"
                "bar\tPegel\t10\t20\t110\t40\n"
                "text\tFFmpeg:\t10\t50\t60\t70\n"},
      {"tabs, line ends and backslashes are escaped, UTF-8 kept",
       {{"a\tb\nc\r\nC:\\Videos – Größe", 1, 0, 0, 10, 10, ItemKind::text_box}},
       window + "text-box\ta\\tb\\nc\\r\\nC:\\\\Videos – Größe\t0\t0\t10\t10\n"},
      {"an empty label stays an empty field", {{"", 0, 1, 2, 3, 4, ItemKind::text}},
       window + "text\t\t1\t2\t3\t4\n"},
      {"negative and fractional edges round to the nearest pixel",
       {{"x", 0, -3.6f, -0.4f, 0.5f, 2.49f, ItemKind::text}}, window + "text\tx\t-4\t0\t1\t2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(item_log_text(c.items, 820, 620), c.lines);
  }
}

TEST(ItemLog, TheWindowLineCarriesTheDisplaySize) {
  // The height may be fractional and is rounded like an item's edge: 519.6 gives 520.
  EXPECT_EQ(item_log_text({}, 680, 519.6f), "window\t\t0\t0\t680\t520\n");
}

// Each step is a frame: written or not, and the file's lines afterwards
// (none: no file).
TEST(ItemLog, TheFileIsReplacedOnlyWhenTheItemsChange) {
  TempDir dir;
  const std::string path = dir.file("items.tsv");
  const std::vector<DrawnItem> first = {{"Erweitert", 1, 0, 0, 100, 20, ItemKind::header}};
  const std::vector<DrawnItem> moved = {{"Erweitert", 1, 0, 5, 100, 25, ItemKind::header}};
  const std::vector<DrawnItem> renamed = {{"Details", 1, 0, 5, 100, 25, ItemKind::header}};
  struct Step {
    const char* what;
    // Points to one of the lists above, so that several steps can show the same items.
    const std::vector<DrawnItem>* items;
    float height;
    bool removed_before;  // the file is taken away before the frame
    bool written;
  };
  // The order matters, since each step is compared with what the one before it left. The resized
  // step keeps its items and changes only the height, which alters the window line and so calls
  // for a write.
  const Step steps[] = {
      {"the first frame", &first, 620, false, true},
      {"the same items again", &first, 620, false, false},
      {"unchanged, the file gone: still no write", &first, 620, true, false},
      {"an item moved", &moved, 620, false, true},
      {"a label changed", &renamed, 620, false, true},
      {"the window resized", &renamed, 520, false, true},
      {"and the same once more", &renamed, 520, false, false},
  };
  // One log serves all steps, because it has to remember what it wrote last.
  ItemLog log(path);
  // What the file should hold now; it carries over from step to step, and no value means that no
  // file should exist.
  std::optional<std::string> expected;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // With unchanged items the log does not notice that its file is gone, so the file must still
    // be absent after this frame.
    if (step.removed_before) {
      ASSERT_TRUE(platform::remove_file(path));
      expected.reset();
    }
    const auto written = log.record(*step.items, 820, step.height);
    // The result has two layers: whether the call succeeded, and inside it whether the file was
    // written. A frame without a write is still a success.
    ASSERT_TRUE(written) << written.error().full_text();
    EXPECT_EQ(*written, step.written);
    if (step.written) expected = item_log_text(*step.items, 820, step.height);
    EXPECT_EQ(platform::path_exists(path), expected.has_value());
    if (expected) {
      EXPECT_EQ(testing::read_file_bytes(path), *expected);
    }
    // A leftover here would mean that the new contents were not moved into place.
    EXPECT_FALSE(platform::path_exists(path + ".tmp")) << "no temporary file is left";
  }
}

TEST(ItemLog, AFileThatCannotBeWrittenIsAnErrorAndTriedAgain) {
  TempDir dir;
  const std::string path = dir.file("missing-folder/items.tsv");
  ItemLog log(path);
  const std::vector<DrawnItem> items = {{"Details", 1, 0, 0, 10, 10, ItemKind::header}};
  // The folder does not exist yet, so this tests the outer layer, the error, and not a "nothing
  // written".
  EXPECT_FALSE(log.record(items, 820, 620));
  ASSERT_TRUE(platform::create_directories(dir.file("missing-folder")));
  // The same items as before: had the failed attempt been remembered as written, this call would
  // return false.
  const auto again = log.record(items, 820, 620);
  ASSERT_TRUE(again) << again.error().full_text();
  EXPECT_TRUE(*again) << "the failed write was not taken as done";
}

TEST(ItemLog, OnlyAVariableWithAPathTurnsItOn) {
  struct Case {
    const char* what;
    std::optional<std::string> value;
    bool on;
  };
  const Case cases[] = {
      {"unset", std::nullopt, false},
      {"empty", "", false},
      {"a path", "items.tsv", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets the variable for this row, with nullopt standing for unset, so the rows do not depend
    // on the environment the tests were started in.
    testing::EnvGuard guard("RAVELO_ITEM_LOG", c.value);
    EXPECT_EQ(ItemLog::from_environment().has_value(), c.on);
  }
}

}  // namespace
}  // namespace ravelo
