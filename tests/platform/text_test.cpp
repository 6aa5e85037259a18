/*
 * Pins down the text conversions byte by byte: UTF-8 to UTF-16 and back, lossy decoding, paths
 * made readable, and trimming. The functions treat a surrogate encoded in three bytes differently,
 * and the tests hold them to it. The UTF-16 conversions carry it through unchanged,
 * decode_utf8_lossy puts one replacement character for each of its bytes, and path_to_text puts
 * one for the whole surrogate.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace ravelo::text {
namespace {

// The count is of replacement characters, not bytes: fffd(3) is nine bytes long.
std::string fffd(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "\xEF\xBF\xBD";
  return s;
}

TEST(Utf16Conversion, RoundTripsBmpAndSupplementaryCharacters) {
  const std::string utf8 = "A\xC3\xBC\xE2\x82\xAC\xF0\x9D\x84\x9E";  // A ü € 𝄞
  const std::u16string utf16 = utf8_to_utf16(utf8);
  // U+1D11E less 0x10000 is 0xD11E; its upper ten bits, 0x34, give 0xD834 and its lower ten,
  // 0x11E, give 0xDD1E.
  EXPECT_EQ(utf16, (std::u16string{u'A', 0x00FC, 0x20AC, 0xD834, 0xDD1E}));
  EXPECT_EQ(utf16_to_utf8(utf16), utf8);
}

TEST(Utf16Conversion, UnpairedSurrogatesSurviveTheRoundTrip) {
  // In the fourth case the first 0xD834 stands alone and the second forms a pair with 0xDD1E, so a
  // high surrogate must not swallow whatever unit follows it.
  const std::u16string cases[] = {
      {u'a', 0xD800, u'b'},  // lone high surrogate
      {0xDC00},              // lone low surrogate
      {0xDC00, 0xD800},      // both, in the wrong order
      {0xD834, 0xD834, 0xDD1E},
      {u'x', 0xDBFF},  // high surrogate at the very end
  };
  for (const auto& utf16 : cases) {
    EXPECT_EQ(utf8_to_utf16(utf16_to_utf8(utf16)), utf16);
  }
  EXPECT_EQ(utf16_to_utf8(std::u16string{0xD800}), "\xED\xA0\x80");
}

TEST(Utf16Conversion, InvalidUtf8BecomesReplacementCharacters) {
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(utf8_to_utf16("a\xFF" "b"), (std::u16string{u'a', 0xFFFD, u'b'}));
  // After F0 the next byte must lie in 90 to BF, so F0 80 starts nothing valid and each of the
  // three bytes is replaced by itself.
  EXPECT_EQ(utf8_to_utf16("\xF0\x80\x80"), (std::u16string{0xFFFD, 0xFFFD, 0xFFFD}));
}

struct LossyCase {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(DecodeUtf8Lossy, ReplacesEachMaximalSubpartByOneReplacementCharacter) {
  // A cut-off sequence costs one replacement as long as its bytes could still have become valid:
  // E1 80 before 41 gives one. ED A0 80 gives three, since ED allows only 80 to 9F next. In
  // "standard: mixed", F1 80 80, E1 80 and C2 give one each, hence fffd(3) before the b.
  const LossyCase cases[] = {
      {"valid text unchanged", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9D\x84\x9E",
       "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9D\x84\x9E"},
      {"overlong four-byte lead", "\xF0\x80\x80\x41", fffd(3) + "A"},
      {"truncated three-byte", "\xE1\x80\x41", fffd(1) + "A"},
      {"encoded surrogate", "\xED\xA0\x80", fffd(3)},
      {"C0 and C1 leads", "\xC0\xAF\xC1\xBF", fffd(4)},
      {"overlong three-byte", "\xE0\x9F\xBF", fffd(3)},
      {"leads F5 to FF", "\xF5\x80\xF8\xFE\xFF", fffd(5)},
      {"above U+10FFFF", "\xF4\x90\x80\x80", fffd(4)},
      {"lone continuation bytes", "\x80\xBF" "a", fffd(2) + "a"},
      {"truncated at the end", "ab\xF0\x9F\x98", "ab" + fffd(1)},
      {"two-byte lead at the end", "\xC3", fffd(1)},
      {"lead before ASCII", "\xC2" "b", fffd(1) + "b"},
      // The Unicode standard's examples of maximal subparts.
      {"standard: mixed", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       std::string("a") + fffd(3) + "b" + fffd(1) + "c" + fffd(2) + "d"},
      {"standard: non-shortest forms", "\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41", fffd(8) + "A"},
      {"standard: surrogates", "\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41", fffd(8) + "A"},
      {"standard: other ill-formed", "\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42",
       fffd(5) + "A" + fffd(2) + "B"},
      {"standard: truncated", "\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", fffd(4) + "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_utf8_lossy(c.input), c.expected);
    // Text is valid exactly when decoding leaves it unchanged, so each row checks both functions
    // against each other.
    EXPECT_EQ(is_valid_utf8(c.input), c.input == c.expected);
    EXPECT_TRUE(is_valid_utf8(decode_utf8_lossy(c.input)));
  }
}

TEST(PathToText, EncodedSurrogateBecomesOneReplacementCharacter) {
  // An unpaired surrogate was one unit of the name, so it becomes one character here;
  // decode_utf8_lossy would give three for the same bytes.
  EXPECT_EQ(path_to_text("C:\\a\xED\xA0\x80" "b"), std::string("C:\\a") + fffd(1) + "b");
  EXPECT_EQ(path_to_text(utf16_to_utf8(std::u16string{u'x', 0xDC01})), std::string("x") + fffd(1));
  EXPECT_EQ(path_to_text("a\xFF" "b"), std::string("a") + fffd(1) + "b");
  EXPECT_EQ(path_to_text("/home/j\xC3\xBCrgen"), "/home/j\xC3\xBCrgen");
}

TEST(TrimWhitespace, RemovesUnicodeWhiteSpaceAtBothEnds) {
  // Rows with two equal strings must not be trimmed. Characters have to be compared whole: the
  // hair space E2 80 8A is white space, while E2 80 8B differs in its last byte only and is not.
  const std::pair<std::string, std::string> cases[] = {
      {" \t\r\n ffmpeg \n", "ffmpeg"},
      {"\v\fx\v", "x"},
      {"\xC2\x85x\xC2\x85", "x"},                  // NEL
      {"\xC2\xA0x\xC2\xA0", "x"},                  // no-break space
      {"\xE3\x80\x80x\xE3\x80\x80", "x"},          // ideographic space
      {"\xE1\x9A\x80\xE2\x80\x80x\xE2\x80\x8A", "x"},  // ogham, en quad, hair space
      {"\xE2\x80\xA8\xE2\x80\xA9x\xE2\x80\xAF\xE2\x81\x9F", "x"},
      {"a b\tc", "a b\tc"},  // inner white space stays
      {"\xE2\x80\x8Bx\xE2\x80\x8B", "\xE2\x80\x8Bx\xE2\x80\x8B"},  // zero-width space is not white
      {"\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},                          // nor is the BOM
      {"\xE1\xA0\x8Ex", "\xE1\xA0\x8Ex"},                          // nor U+180E any more
      {" \xFF ", "\xFF"},  // invalid bytes are not white space
      {"", ""},
      {" \t\xC2\xA0\n", ""},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(trim_whitespace(input), expected) << "input: " << input;
  }
}

}  // namespace
}  // namespace ravelo::text
