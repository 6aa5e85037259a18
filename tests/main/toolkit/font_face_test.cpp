/*
 * Checks which byte strings holds_font_face accepts for a given face index. Small headers built
 * word by word cover single fonts, collections and broken data, and then two installed fonts are
 * read from disk to confirm that real files pass too.
 */
#include "main/toolkit/font_face.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs.h"
#include "test_support.h"

namespace ravelo {
namespace {

using namespace std::string_literals;

// Big-endian 32-bit words, the way font headers are written.
std::string words(std::initializer_list<std::uint32_t> values) {
  std::string out;
  for (const std::uint32_t v : values) {
    // Takes the highest byte first: 0x00010000 becomes the bytes 00 01 00 00.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
  }
  return out;
}

TEST(FontFace, HeadersTheRasteriserAcceptsAndTheOnesItWouldAbortOn) {
  const std::string truetype = words({0x00010000, 0, 0});
  const std::string opentype = words({0x4F54544F, 0, 0});
  // A collection of two faces, the second at offset 20.
  const std::string collection = words({0x74746366, 0x00010000, 2, 32, 20}) + truetype;
  struct Case {
    const char* what;
    std::string data;
    int index;
    bool expected;
  };
  // The collection's header is five words, 20 bytes, followed by a font of 12, so 32 in all. Face
  // 1 at offset 20 therefore starts at the font, while face 0 at offset 32 starts just past the
  // end. The cut collection claims 5 faces but ends after its count. The "s" suffix on the short
  // data keeps its zero bytes, where a plain literal would end at the first one.
  const Case cases[] = {
      {"TrueType, face 0", truetype, 0, true},
      {"CFF OpenType, face 0", opentype, 0, true},
      {"a single font has no face 1", truetype, 1, false},
      {"a negative face", truetype, -1, false},
      {"a collection's face at a valid offset", collection, 1, true},
      {"a collection's face beyond the end", collection, 0, false},
      {"beyond the collection's count", collection, 2, false},
      {"a collection of an unknown version", words({0x74746366, 0x00030000, 1, 12}) + truetype, 0,
       false},
      {"a collection cut before its offsets", words({0x74746366, 0x00010000, 5}), 3, false},
      {"text", "not a font at all", 0, false},
      {"too short", "\0\1\0\0"s, 0, false},
      {"empty", "", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holds_font_face(c.data, c.index), c.expected) << c.what;
  }
}

TEST(FontFace, TheInstalledFontsPass) {
  const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const std::string wqy = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  if (!platform::path_exists(dejavu) || !platform::path_exists(wqy)) {
    GTEST_SKIP() << "Debian's fonts (scripts/install-deps)";
  }
  EXPECT_TRUE(holds_font_face(testing::read_file_bytes(dejavu), 0));
  const std::string collection = testing::read_file_bytes(wqy);
  // Indices 0 and 1 pass and 2 fails, so the index is checked against the real file's face count
  // as well.
  EXPECT_TRUE(holds_font_face(collection, 0));
  EXPECT_TRUE(holds_font_face(collection, 1));
  EXPECT_FALSE(holds_font_face(collection, 2));
}

}  // namespace
}  // namespace ravelo
