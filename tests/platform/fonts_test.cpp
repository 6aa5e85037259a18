/*
 * Checks the lookup of fonts for characters the usual font may lack, and the path of the interface
 * font. The answers depend on what is installed, so missing fonts fail only where the setup
 * promises them and otherwise skip the test.
 */
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"

namespace ravelo::platform {
namespace {

TEST(FallbackFonts, NothingAskedNothingOffered) { EXPECT_TRUE(fallback_fonts({}).empty()); }

TEST(FallbackFonts, ChineseCharactersBringAnExistingFont) {
  const std::vector<char32_t> chinese{U'麦', U'克', U'风'};
  const std::vector<FontFile> fonts = fallback_fonts(chinese);
  if (fonts.empty()) {
    // FAIL returns from the test, so the skip below is reached only outside CI or on Windows.
    if (get_env("CI") && !is_windows) {
      FAIL() << "missing in CI: fonts-wqy-microhei (scripts/install-deps)";
    }
    GTEST_SKIP() << "no East Asian font installed";
  }
  for (const FontFile& font : fonts) {
    EXPECT_TRUE(path_exists(font.path)) << font.path;
    EXPECT_GE(font.index, 0);
  }
}

TEST(FallbackFonts, LinuxOffersOnlyFontsThatHoldTheCharacters) {
  if (is_windows) GTEST_SKIP() << "Windows offers its East Asian fonts whatever is asked";
  // Unassigned in Unicode: no font holds it.
  EXPECT_TRUE(fallback_fonts(std::vector<char32_t>{0x0378}).empty());
}

TEST(UiFont, IsAFileNameOfThisSystem) {
  const std::string path = ui_font_path();
  ASSERT_FALSE(path.empty());
  // Only the end of the path is compared, so the folder may differ between installations.
  EXPECT_TRUE(path.ends_with(is_windows ? "segoeui.ttf" : "DejaVuSans.ttf")) << path;
}

}  // namespace
}  // namespace ravelo::platform
