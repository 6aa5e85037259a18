/*
 * Draws the window through the test harness and checks the geometry of what came out. Each test
 * sets the state, runs one or more frames, then looks items up by their text and compares their
 * rectangles, so the checks rest on positions and kinds rather than on pixels. A state change
 * shows only after another frame, and positions to be compared across frames are kept as plain
 * numbers. The parameterized fixture repeats the width-sensitive checks at two window widths; the
 * other tests use the fixture's default size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui_test_fixture.h"

namespace ravelo {
namespace {

using Layout = testing::UiTest;

// The hint under the settings says what a start records.
std::string summary_of(const testing::UiHarness& ui) {
  // The first match wins. The sentence changes with the settings, so it is found by its fixed
  // beginning.
  for (const DrawnItem& item : ui.drawn) {
    if (item.text.starts_with("Aufgenommen wird ")) return item.text;
  }
  // Empty when no hint was drawn; callers see that as a failed prefix, search or lookup.
  return {};
}

TEST_F(Layout, DrawsEverythingInItsOrderTopToBottom) {
  ui_.frame();
  const std::string hint = summary_of(ui_);
  EXPECT_TRUE(hint.starts_with("Aufgenommen wird der gesamte Desktop mit Mauszeiger")) << hint;
  // Rows top to bottom; texts in one row stand left to right.
  const std::vector<std::vector<std::string>> rows = {
      {"Ravelo", "Strg+R: Start/Stopp"},
      {"Aufnahme starten", "Keine aktive Aufnahme"},
      {"Aufnahme"},
      {"Bereich:", "##capture_area", "Ton:", "##sound"},
      {"FPS:", "15", "24", "25", "30", "50", "60", "120"},
      {"Qualität:", "##quality", "Mauszeiger:", "Sichtbar", "Ausgeblendet"},
      {"Audioquelle:", "##audio_source", "Neu erkennen"},
      {"Audio manuell:", "##audio_manual"},
      {"Zielordner:", "##output_dir"},
      {hint},
      {"Erweitert"},
      {"Bereit"},
  };
  // Below zero, so that an item starting exactly at 0 still passes; previous_right starts the same
  // way for every row.
  float previous_bottom = -1;
  for (const auto& row : rows) {
    float previous_right = -1;
    float row_bottom = 0;
    for (const std::string& text : row) {
      const DrawnItem* item = ui_.find(text);
      ASSERT_TRUE(item) << text;
      // Measured against the tallest item of the row above, not its last one, so a low label
      // beside a high field cannot hide an overlap.
      EXPECT_GE(item->min_y, previous_bottom) << text << " overlaps the row above";
      EXPECT_GE(item->min_x, previous_right) << text << " is not right of its neighbour";
      previous_right = item->max_x;
      row_bottom = std::max(row_bottom, item->max_y);
    }
    previous_bottom = row_bottom;
  }
  EXPECT_TRUE(texts_starting("Letzte Datei").empty());
  EXPECT_FALSE(ui_.shows("FFmpeg:")) << "Erweitert starts collapsed";
}

// The end-to-end checks find controls by these kinds (item_log.h).
TEST_F(Layout, EachItemIsNotedWithItsKind) {
  ui_.frame();
  struct Case {
    const char* text;
    ItemKind kind;
  };
  const Case closed[] = {
      {"Aufnahme starten", ItemKind::button}, {"Bereich:", ItemKind::text},
      {"##capture_area", ItemKind::combo},    {"30", ItemKind::choice},
      {"##output_dir", ItemKind::field},      {"Erweitert", ItemKind::header},
      {"Neu erkennen", ItemKind::button},     {"Bereit", ItemKind::text},
  };
  for (const Case& c : closed) {
    const DrawnItem* item = ui_.find(c.text);
    ASSERT_TRUE(item) << c.text;
    EXPECT_EQ(item->kind, c.kind) << c.text;
  }
  ui_.click("##quality");
  // Both kind and text must match: the closed box may show the chosen level too, and that is no
  // list item. A level listed twice would also fail the count.
  const auto offered = std::ranges::count_if(ui_.drawn, [](const DrawnItem& item) {
    return item.kind == ItemKind::list_item &&
           (item.text == "Niedrig" || item.text == "Mittel" || item.text == "Hoch");
  });
  EXPECT_EQ(offered, 3) << "the open quality list offers its three levels";
}

// An id found in the device list is shown by its label; one that is not listed appears as it was
// typed.
TEST_F(Layout, TheHintNamesTheDeviceAsTheListShowsIt) {
  ui_.state.audio_devices = {{"sink_7.monitor", "Monitor of Lautsprecher"}};
  ui_.state.config.audio_input = "sink_7.monitor";
  ui_.frame();
  EXPECT_NE(summary_of(ui_).find("Ton von „Monitor of Lautsprecher“"), std::string::npos)
      << summary_of(ui_);
  ui_.state.config.audio_input = "typed by hand";
  ui_.frame();
  EXPECT_NE(summary_of(ui_).find("Ton von „typed by hand“"), std::string::npos) << summary_of(ui_);
}

TEST_F(Layout, ErweitertOpensAndStaysOpen) {
  // One click only; the frames after it show that the section does not fold up again by itself.
  ui_.click("Erweitert");
  for (int i = 0; i < 3; ++i) ui_.frame();
  ASSERT_TRUE(ui_.shows("FFmpeg:"));
  ASSERT_TRUE(ui_.shows("Konfiguration speichern"));
  const DrawnItem* header = ui_.find("Erweitert");
  const DrawnItem* ffmpeg = ui_.find("FFmpeg:");
  const DrawnItem* save = ui_.find("Konfiguration speichern");
  const DrawnItem* status = ui_.find("Bereit");
  EXPECT_GT(ffmpeg->min_x, header->min_x) << "the body is indented";
  EXPECT_GE(save->min_y, ffmpeg->max_y) << "the save button has a line of its own";
  EXPECT_GE(status->min_y, save->max_y);
}

// Every widget and text inside the window, at the widths the window can have.
class LayoutAtSize : public testing::UiTest, public ::testing::WithParamInterface<float> {
 protected:
  // The test's parameter is the window width; the height stays at 620.
  LayoutAtSize() : testing::UiTest(GetParam(), 620) {}
};

TEST_P(LayoutAtSize, NothingSticksOutOnTheRight) {
  ui_.state.config.output_dir = std::string(200, 'o');
  ui_.state.config.audio_input = std::string(200, 'a');
  ui_.state.status = std::string(300, 's');
  // Every row: the region's, the system sound's and the track choice.
  ui_.state.config.capture_area = "region";
  // Not a usable region, only a text far wider than its field.
  ui_.state.config.capture_region = std::string(100, '9');
  ui_.state.config.sound = "system_and_device";
  ui_.state.config.system_audio_input = std::string(200, 'm');
  ui_.click("Erweitert");
  ui_.frame();
  // Without this the loop below would pass even if the optional rows were never drawn, as it only
  // sees items that exist.
  ASSERT_TRUE(ui_.shows("Aufziehen") && ui_.shows("Zwei Spuren") && ui_.shows("Systemton:"));
  const float width = GetParam();
  // The heading and the hint are the first and last items of the group, so their vertical span
  // decides which margin an item has to keep.
  const DrawnItem* group_top = ui_.find("Aufnahme");
  const DrawnItem* group_end = ui_.find(summary_of(ui_));
  ASSERT_TRUE(group_top && group_end);
  for (const DrawnItem& item : ui_.drawn) {
    // The central area's margin, and the group's inside it; a section
    // header reaches half into the margin.
    const bool in_group = item.min_y >= group_top->min_y && item.max_y <= group_end->max_y;
    // At width 680 the limits are 676 for the header, 666 inside the group and 672 elsewhere; the
    // half pixel below allows for rounding.
    const float right = item.text == "Erweitert" ? width - 4 : in_group ? width - 8 - 6 : width - 8;
    EXPECT_LE(item.max_x, right + 0.5f)
        << "\"" << item.text.substr(0, 40) << "\" at width " << width;
  }
}

TEST_P(LayoutAtSize, LongChoicesKeepTheirRowsOneLineHigh) {
  ui_.frame();
  // This row lies below both the quality and the audio rows, so a box growing to a second line in
  // either would move it down.
  const DrawnItem* short_row = ui_.find("Zielordner:");
  ASSERT_TRUE(short_row);
  const float expected_y = short_row->min_y;
  ui_.state.config.audio_input = std::string(300, 'a');
  ui_.state.config.quality = std::string(300, 'q');
  ui_.frame();
  const DrawnItem* long_row = ui_.find("Zielordner:");
  ASSERT_TRUE(long_row);
  EXPECT_EQ(long_row->min_y, expected_y) << "a combo box text wrapped and pushed the rows down";
}

// 820 is also the width the status test below counts on.
INSTANTIATE_TEST_SUITE_P(MinimumAndInitialWidth, LayoutAtSize, ::testing::Values(680.0f, 820.0f));

TEST_F(Layout, StatusWrapsAtTheAreaAndKeepsLineFeeds) {
  std::string words;
  // 14 characters 80 times, 1120 in all, enough for well over three lines at this width.
  for (int i = 0; i < 80; ++i) words += "Fehlermeldung ";
  ui_.state.status = words;
  ui_.frame();
  // A wrapped text is still one item, noted under its whole text.
  const DrawnItem* wrapped = ui_.find(words);
  ASSERT_TRUE(wrapped);
  const DrawnItem* one_line = ui_.find("Keine aktive Aufnahme");
  // The height of a text known to fit on one line serves as the unit, so no font size is written
  // down here.
  const float line = one_line->max_y - one_line->min_y;
  EXPECT_LE(wrapped->max_x, 820 - 8 + 0.5f);
  EXPECT_GT(wrapped->max_y - wrapped->min_y, 3 * line);

  ui_.state.status = "eins\nzwei\ndrei";
  ui_.frame();
  const DrawnItem* lines = ui_.find("eins\nzwei\ndrei");
  ASSERT_TRUE(lines);
  // Three lines are about 3 units high and two about 2, so 2.5 tells them apart with room for
  // rounding.
  EXPECT_GT(lines->max_y - lines->min_y, 2.5f * line);
}

TEST_F(Layout, TheCentralAreaDoesNotScroll) {
  std::string tail;  // the longest FFmpeg tail, in more lines than fit
  for (int i = 0; i < 60; ++i) tail += "[pulse @ 0x5581] error " + std::to_string(i) + "\n";
  ui_.state.status = "FFmpeg wurde beendet: " + tail;
  ui_.frame();
  // Taken before the wheel turns; any scrolling would shift the button away from this height.
  const float top = ui_.find("Aufnahme starten")->min_y;
  ui_.click("Aufnahme");  // the mouse over the area (the heading does nothing)
  // Negative turns the wheel down, towards the lines that do not fit. Scrolling up from the top
  // would move nothing and prove nothing.
  ui_.scroll_wheel(-20);
  ui_.frame();
  EXPECT_EQ(ui_.find("Aufnahme starten")->min_y, top);
}

}  // namespace
}  // namespace ravelo
