#include "main/window/window_icon.h"

#include <gtest/gtest.h>

#include <vector>

namespace ravelo {
namespace {

struct Rgba {
  int r, g, b, a;
};

Rgba pixel(const IconImage& icon, int x, int y) {
  const unsigned char* p = icon.pixels + (static_cast<std::size_t>(y) * icon.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(WindowIcon, HoldsTheSizesWindowManagersAskFor) {
  std::vector<int> sizes;
  for (const IconImage& icon : window_icon()) {
    EXPECT_EQ(icon.width, icon.height);
    sizes.push_back(icon.width);
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64}));
}

// The decoded pixels show the drawing (rounded tile, dark screen, red dot),
// not a misread PNG: probes at fixed places of the 256-unit drawing.
TEST(WindowIcon, PixelsShowTheDrawing) {
  for (const IconImage& icon : window_icon()) {
    SCOPED_TRACE(icon.width);
    const auto at = [&](int x256, int y256) {
      return pixel(icon, x256 * icon.width / 256, y256 * icon.height / 256);
    };
    EXPECT_EQ(at(0, 0).a, 0) << "outside the rounded corner";
    const Rgba dot = at(128, 118);
    EXPECT_EQ(dot.a, 255);
    EXPECT_GT(dot.r, 180);
    EXPECT_LT(dot.g, 110);
    const Rgba tile = at(128, 24);
    EXPECT_EQ(tile.a, 255);
    EXPECT_GT(tile.b, tile.r) << "the blue-grey tile above the screen";
    const Rgba screen = at(68, 140);
    EXPECT_EQ(screen.a, 255);
    EXPECT_LT(screen.r + screen.g + screen.b, 150) << "the dark screen";
  }
}

}  // namespace
}  // namespace ravelo
