/*
 * Checks how the characters of shown texts are collected until the glyph atlas can take them in. A
 * text is noted for a role, waiting() tells whether something new came up, and accept() moves it
 * into the list that wanted() returns for that role. The last test covers glyph_ranges, which
 * turns such characters into the list of ranges a font is built from.
 */
#include "main/toolkit/glyph_needs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"

namespace ravelo {
namespace {

TEST(GlyphNeeds, OnlyCharactersBeyondTheBaseWaitEachOnce) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<char32_t> wanted;
  };
  const Case cases[] = {
      {"ASCII", "Aufnahme starten (Strg+R)", {}},
      {"Latin-1 and punctuation", "Größe – Qualität … “ß” © \xEF\xBF\xBD", {}},
      {"line breaks, tabs and C1 controls draw no glyph", "a\nb\tc\r\u0085", {}},
      {"Greek and Chinese, repeats once, in the order seen", "Ωμ中Ω中μ", {U'Ω', U'μ', U'中'}},
      {"invalid UTF-8 stands for the replacement character", "ab\xFF\xC3", {}},
      {"beyond 16 bits the toolkit cannot index", "\U0001F3A4", {}},
      {"the trade mark sign", "Yeti™", {U'™'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlyphNeeds needs;
    needs.note(TextRole::body, c.text);
    // Must be asked before accept(), which ends the waiting.
    EXPECT_EQ(needs.waiting(), !c.wanted.empty());
    needs.accept();
    EXPECT_EQ(needs.wanted(TextRole::body), c.wanted);
    // The same text a second time must not start the waiting again, or a label drawn in each frame
    // would ask for a new build each time.
    needs.note(TextRole::body, c.text);
    EXPECT_FALSE(needs.waiting()) << "taken in already";
  }
}

TEST(GlyphNeeds, EachStyleWantsItsOwn) {
  GlyphNeeds needs;
  needs.note(TextRole::body, "中");
  needs.note(TextRole::caption, "Ω");
  needs.accept();
  EXPECT_EQ(needs.wanted(TextRole::body), std::vector<char32_t>{U'中'});
  EXPECT_EQ(needs.wanted(TextRole::caption), std::vector<char32_t>{U'Ω'});
  EXPECT_TRUE(needs.wanted(TextRole::heading).empty());
  // The body role already holds this character, but that does not serve the heading role, so it
  // waits anew.
  needs.note(TextRole::heading, "中");
  EXPECT_TRUE(needs.waiting()) << "the heading font lacks it still";
}

TEST(GlyphNeeds, AFloodOfCharactersStopsAtTheBound) {
  GlyphNeeds needs;
  std::string flood;
  // Gives 500 distinct characters more than the bound, all of them outside the base ranges.
  for (char32_t c = 0x4E00; c < 0x4E00 + GlyphNeeds::max_wanted + 500; ++c) {
    text::append_utf8(flood, c);
  }
  needs.note(TextRole::body, flood);
  needs.accept();
  EXPECT_EQ(needs.wanted(TextRole::body).size(), GlyphNeeds::max_wanted);
  // The 500 that were dropped are noted again here; if they counted as new, the waiting would
  // never end.
  needs.note(TextRole::body, flood);
  EXPECT_FALSE(needs.waiting()) << "the characters past the bound never wait again";
}

TEST(GlyphRanges, BaseFirstThenSortedRunsOfTheWanted) {
  const std::vector<char32_t> ranges = glyph_ranges({0x4E2D, 0x03A9, 0x4E2C, 0x03BC, 0x4E2E});
  // Pairs of first and last character, closed by a single 0. The three base pairs come first; then
  // the unsorted input is put in order, and neighbours join: 0x4E2C, 0x4E2D and 0x4E2E become one
  // pair, while 0x03A9 and 0x03BC each stand as a pair of their own.
  const std::vector<char32_t> expected = {0x0020, 0x00FF, 0x2000, 0x206F, 0xFFFD, 0xFFFD,
                                          0x03A9, 0x03A9, 0x03BC, 0x03BC, 0x4E2C, 0x4E2E, 0};
  EXPECT_EQ(ranges, expected);
}

}  // namespace
}  // namespace ravelo
