/*
 * Times the first build of the glyph atlas and two later builds that grow it by Chinese
 * characters. The three steps of a round share one ImGui context and depend on their order, since
 * each build starts from what the one before left. Every round makes and destroys its own context,
 * and the medians of the later builds are divided by the median of the first.
 */
#include "atlas_bench.h"

#include <imgui.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "main/toolkit/text_atlas.h"

namespace ravelo::bench {
namespace {

constexpr int atlas_rounds = 5;

struct AtlasTimes {
  Millis first;     // the atlas of the first frame, with its texture data
  Millis searched;  // taking in a Chinese name, fallback search included
  Millis known;     // taking in more characters once the fallback is known
};

// Called for its side effect: ImGui builds a font atlas that is not yet built when its pixels are
// asked for, so the build falls inside the caller's timing. The pixels themselves go unused.
void texture() {
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

AtlasTimes time_atlas() {
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  AtlasTimes times;
  std::unique_ptr<TextAtlas> atlas;
  times.first = time_once([&] {
    atlas = std::make_unique<TextAtlas>(1.0f);
    texture();
  });
  // Noting the text stays outside the timing; the refresh that follows is what gets measured.
  atlas->styles().glyphs->note(TextRole::body, "麦克风 (Realtek 高清晰音频)");
  times.searched = time_once([&] {
    atlas->refresh();
    texture();
  });
  if (atlas->fallbacks().empty()) give_up("no fallback font for Chinese (scripts/install-deps)");
  // Of the Chinese characters here only 耳机设备 are new; the others were already in the first name.
  atlas->styles().glyphs->note(TextRole::body, "耳机麦克风 (USB 音频设备)");
  times.known = time_once([&] {
    atlas->refresh();
    texture();
  });
  atlas.reset();
  ImGui::DestroyContext();
  return times;
}

}  // namespace

void bench_atlas() {
  std::vector<Millis> first, searched, known;
  for (int round = 0; round < atlas_rounds; ++round) {
    const AtlasTimes times = time_atlas();
    first.push_back(times.first);
    searched.push_back(times.searched);
    known.push_back(times.known);
  }
  const Millis reference = median(first);
  const std::string detail = "first atlas " + format_ms(reference) + ", medians of " +
                             std::to_string(atlas_rounds);
  print_figure("Glyph atlas for a Chinese device name, with the font search",
               median(searched) / reference, "the first frame's atlas",
               format_ms(median(searched)) + "; " + detail);
  print_figure("Glyph atlas for more Chinese characters, font known", median(known) / reference,
               "the first frame's atlas", format_ms(median(known)) + "; " + detail);
}

}  // namespace ravelo::bench
