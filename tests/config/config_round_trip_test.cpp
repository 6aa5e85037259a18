/*
 * Generates random configurations, writes each with config_to_json, checks the layout of the text
 * and reads it back with config_from_json, expecting an equal record. TextGenerator holds the one
 * random engine, so each text and each fps advances the same sequence and the order of calls
 * decides the records. The layout check runs before the parse, so a document that parses but is
 * laid out wrongly is reported too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "config/client_config.h"
#include "platform/text.h"

namespace ravelo {
namespace {

// Texts weighted towards what needs escaping or several bytes.
class TextGenerator {
 public:
  explicit TextGenerator(std::uint32_t seed) : random_(seed) {}

  std::string next() {
    std::string text;
    const int length = pick(0, 24);
    for (int i = 0; i < length; ++i) text::append_utf8(text, next_character());
    return text;
  }

  // Half of the draws sit at the ends of the range, 0 to 3 or 4294967292 to 4294967295; the rest
  // are spread over all 32 bits.
  std::uint32_t next_fps() {
    switch (pick(0, 3)) {
      case 0: return static_cast<std::uint32_t>(pick(0, 3));
      case 1:
        return std::numeric_limits<std::uint32_t>::max() - static_cast<std::uint32_t>(pick(0, 3));
      default: return std::uniform_int_distribution<std::uint32_t>()(random_);
    }
  }

 private:
  char32_t next_character() {
    // The view is built from a pointer and ends at the first NUL, so U+0000 cannot stand in this
    // list; it comes from the control characters of case 0.
    static constexpr std::u32string_view specials =
        U"\"\\/\b\f\n\r\t\x7f {}[]:,\u00e9\u20ac\U0001F600";
    switch (pick(0, 5)) {
      case 0: return static_cast<char32_t>(pick(0x00, 0x1F));
      case 1:
        return specials[static_cast<std::size_t>(pick(0, static_cast<int>(specials.size()) - 1))];
      case 2: return static_cast<char32_t>(pick(0x20, 0x7E));
      case 3: return static_cast<char32_t>(pick(0x80, 0x7FF));
      case 4: {
        // The draw ends 0x800 early and values from 0xD800 on are shifted over the gap: 0xD7FF
        // stays, 0xD800 becomes 0xE000 and the highest draw, 0xF7FD, becomes 0xFFFD.
        const int c = pick(0x800, 0xFFFD - 0x800);  // the BMP without the surrogates
        return static_cast<char32_t>(c < 0xD800 ? c : c + 0x800);
      }
      default: return static_cast<char32_t>(pick(0x10000, 0x10FFFF));
    }
  }

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::mt19937 random_;
};

void expect_layout(const std::string& document) {
  // Six member lines between "{" and "}", each indented by exactly two
  // spaces, separated by single line feeds, nothing after the brace.
  ASSERT_FALSE(document.empty());
  EXPECT_EQ(document.back(), '}');
  EXPECT_EQ(document.find('\r'), std::string::npos);
  std::size_t begin = 0;
  int line = 0;
  // With `<=`, a line feed after the closing brace yields one more, empty line, which fails the
  // checks below. On the last line find gives npos, min cuts it to the size, and begin then passes
  // the end.
  while (begin <= document.size()) {
    const std::size_t end = std::min(document.find('\n', begin), document.size());
    const std::string_view text(document.data() + begin, end - begin);
    if (line == 0) {
      EXPECT_EQ(text, "{");
    } else if (line <= 6) {
      EXPECT_TRUE(text.starts_with("  \"")) << text;
      EXPECT_EQ(text.back() == ',', line < 6) << text;
    } else {
      EXPECT_EQ(text, "}");
    }
    ++line;
    begin = end + 1;
  }
  EXPECT_EQ(line, 8);
}

TEST(ConfigRoundTrip, EveryWrittenRecordReadsBackEqual) {
  TextGenerator generate(20240611);
  // Members that were somehow lost would show as these values.
  const auto defaults = [] { return ClientConfig{"lost", "lost", 1, "lost", "lost", "lost"}; };
  for (int i = 0; i < 2000; ++i) {
    // Braces evaluate their elements from left to right, so the generator calls have a fixed
    // order.
    const ClientConfig config{generate.next(), generate.next(), generate.next_fps(),
                              generate.next(), generate.next(), generate.next()};
    const std::string document = config_to_json(config);
    expect_layout(document);
    const Result<ClientConfig> read = config_from_json(document, defaults);
    ASSERT_TRUE(read) << "record " << i << ": " << read.error().full_text() << "\n" << document;
    ASSERT_EQ(*read, config) << "record " << i << "\n" << document;
  }
}

}  // namespace
}  // namespace ravelo
