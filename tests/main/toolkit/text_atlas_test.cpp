// The glyph atlas follows the texts shown: characters beyond Latin-1 are
// taken in between frames, from fallback fonts where the main font lacks
// them, and texts it already holds never cause another build.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/process.h"
#include "platform/system.h"
#include "ui_test_fixture.h"
#include "user_folders.h"

namespace ravelo {
namespace {

std::vector<char32_t> code_points(const std::string& utf8) {
  std::vector<char32_t> found;
  for (const char* at = utf8.data(); at < utf8.data() + utf8.size();) {
    unsigned int c = 0;
    at += ImTextCharFromUtf8(&c, at, utf8.data() + utf8.size());
    if (c > ' ') found.push_back(c);
  }
  return found;
}

class GlyphAtlas : public testing::UiTest {
 protected:
  void show_device(const std::string& name) {
    ui_.state.audio_devices = {{"default", "default"}, {name, name}};
    ui_.state.config.audio_input = name;
  }
  // The characters of `text` the body font lacks or holds without a shape.
  std::string lacking(const std::string& text) const {
    std::string missing;
    for (const char32_t c : code_points(text)) {
      const ImFontGlyph* glyph = ui_.atlas().styles().body->FindGlyphNoFallback(static_cast<ImWchar>(c));
      if (glyph == nullptr || !glyph->Visible) missing += " U+" + std::to_string(c);
    }
    return missing;
  }
};

struct Script {
  const char* what;
  std::string device;
  bool east_asian;  // needs a fallback font on both systems
};

void PrintTo(const Script& s, std::ostream* out) { *out << s.what; }

class DeviceNameInScript : public GlyphAtlas, public ::testing::WithParamInterface<Script> {};

TEST_P(DeviceNameInScript, IsDrawnWithRealGlyphsAfterOneBuild) {
  const Script& script = GetParam();
  if (script.east_asian && platform::fallback_fonts(code_points("中")).empty()) {
    if (platform::is_windows) {
      GTEST_SKIP() << "no East Asian font on this system";
    }
    if (platform::get_env("CI")) {
      FAIL() << "missing in CI: a CJK font (fonts-wqy-microhei, scripts/install-deps)";
    }
    GTEST_SKIP() << "needs a CJK font (fonts-wqy-microhei, scripts/install-deps)";
  }
  if (!script.east_asian && !ui_.atlas().styles().system_font) {
    GTEST_SKIP() << "the built-in font stands in for the missing system font";
  }
  const int builds = ui_.atlas().builds();
  show_device(script.device);
  ui_.frame();  // draws the name and notes its characters
  EXPECT_TRUE(ui_.shows(script.device));
  ui_.frame();  // the atlas takes them in first
  EXPECT_EQ(lacking(script.device), "");
  EXPECT_EQ(ui_.atlas().builds(), builds + 1);
  if (script.east_asian) {
    EXPECT_FALSE(ui_.atlas().fallbacks().empty());
  }

  for (int i = 0; i < 5; ++i) ui_.frame();
  EXPECT_EQ(ui_.atlas().builds(), builds + 1) << "built again for characters it holds";
  EXPECT_EQ(lacking(script.device), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceNameInScript,
    ::testing::Values(Script{"Chinese", "麦克风 (Realtek 高清晰音频)", true},
                      Script{"Japanese", "マイク (USB ヘッドセット)", true},
                      Script{"Korean", "마이크 (헤드셋)", true},
                      Script{"Greek", "Μικρόφωνο (Ήχος υψηλής ευκρίνειας)", false},
                      Script{"Cyrillic", "Микрофон (Звук высокой чёткости)", false},
                      Script{"a trade mark sign", "Blue Yeti™ Stereo", false}));

TEST_F(GlyphAtlas, LatinTextsNeverBuildItAgain) {
  const int builds = ui_.atlas().builds();
  show_device("Mikrofon (Realtek(R) Audio) – Größe, Qualität, läuft… «ß» ©");
  ui_.state.status = "Aufnahme läuft, Konfiguration gespeichert.";
  for (int i = 0; i < 10; ++i) ui_.frame();
  EXPECT_EQ(ui_.atlas().builds(), builds);
  EXPECT_FALSE(ui_.atlas().waiting());
}

TEST_F(GlyphAtlas, ACharacterNoFontHoldsCostsOneBuildOnly) {
  const int builds = ui_.atlas().builds();
  // Unassigned in Unicode: no font has a glyph for it.
  ui_.state.status = "Gerät \u0378";
  for (int i = 0; i < 10; ++i) ui_.frame();
  EXPECT_EQ(ui_.atlas().builds(), builds + 1);
  EXPECT_NE(lacking("\u0378"), "");
}

TEST_F(GlyphAtlas, EveryTextKindIsNoted) {
  if (!ui_.atlas().styles().system_font) GTEST_SKIP() << "no system font";
  // A status line, a typed path and an item of the closed device list.
  ui_.state.status = "Ωμέγα";
  ui_.state.config.output_dir = "/home/ελένη/Βίντεο";
  ui_.state.audio_devices = {{"default", "default"}, {"mic", "Ψ-Mikrofon"}};
  ui_.frame();
  ui_.frame();
  EXPECT_EQ(lacking("ΩμέγαελένηΒίντεοΨ"), "");
}

}  // namespace
}  // namespace ravelo
