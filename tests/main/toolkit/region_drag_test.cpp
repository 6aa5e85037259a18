/*
 * Checks how mouse steps on an overlay become a screen rectangle. A RegionDrag is made with the
 * overlay's origin and fed press, move, release and cancel; current() gives the rectangle during
 * the drag, and result() and finished() tell how it ended. The last test covers monitors_bounds,
 * which finds the rectangle around all monitors.
 */
#include "main/toolkit/region_drag.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "main/state/capture_summary.h"

namespace ravelo {
namespace {

TEST(RegionDrag, GivesTheRectangleBetweenPressAndRelease) {
  using Steps = std::function<void(RegionDrag&)>;
  struct Case {
    const char* what;
    int origin_x, origin_y;
    Steps steps;
    std::optional<ScreenRect> expected;
    bool finished;
  };
  // Fractions are dropped before the size is taken: 740.5 and 410.9 count as 740 and 410, giving
  // 640 by 360 from (100, 50). The origin is added to the result, so -1920 + 10 = -1910 and -100 +
  // 20 = -80. No result can mean two things, which finished tells apart: cancelled (true) or still
  // waiting for a drag (false).
  const Case cases[] = {
      {"down-right drag", 0, 0,
       [](RegionDrag& d) {
         d.press(100, 50);
         d.move(300, 200);
         d.release(740.5, 410.9);
       },
       ScreenRect{100, 50, 640, 360}, true},
      {"up-left drag is the same rectangle", 0, 0,
       [](RegionDrag& d) {
         d.press(740, 410);
         d.release(100, 50);
       },
       ScreenRect{100, 50, 640, 360}, true},
      {"an overlay left of the primary monitor moves it", -1920, -100,
       [](RegionDrag& d) {
         d.press(10, 20);
         d.release(110, 220);
       },
       ScreenRect{-1910, -80, 100, 200}, true},
      {"Esc while dragging cancels", 0, 0,
       [](RegionDrag& d) {
         d.press(10, 20);
         d.move(50, 60);
         d.cancel();
         d.release(100, 100);
       },
       std::nullopt, true},
      {"Esc before anything cancels", 0, 0, [](RegionDrag& d) { d.cancel(); }, std::nullopt, true},
      {"a click is no region and waits on", 0, 0,
       [](RegionDrag& d) {
         d.press(10, 20);
         d.release(11, 20);
       },
       std::nullopt, false},
      {"after a click a drag still counts", 0, 0,
       [](RegionDrag& d) {
         d.press(10, 20);
         d.release(10, 20);
         d.press(30, 40);
         d.release(50, 80);
       },
       ScreenRect{30, 40, 20, 40}, true},
      {"a release without a press is ignored", 0, 0, [](RegionDrag& d) { d.release(50, 80); },
       std::nullopt, false},
      {"nothing changes once released", 0, 0,
       [](RegionDrag& d) {
         d.press(0, 0);
         d.release(20, 20);
         d.press(100, 100);
         d.release(300, 300);
       },
       ScreenRect{0, 0, 20, 20}, true},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh object, as a finished drag ignores further steps.
    RegionDrag drag(c.origin_x, c.origin_y);
    c.steps(drag);
    EXPECT_EQ(drag.result(), c.expected) << c.what;
    EXPECT_EQ(drag.finished(), c.finished) << c.what;
  }
}

TEST(RegionDrag, ShowsTheRectangleWhileDragging) {
  RegionDrag drag(500, 500);
  EXPECT_EQ(drag.current(), std::nullopt);
  drag.press(40, 30);
  drag.move(10, 90);
  // The origin (500, 500) is left out here, unlike in result(). The corners are put in order on
  // each axis: x runs from 10 to 40 and y from 30 to 90, so the size is 30 by 60.
  EXPECT_EQ(drag.current(), (ScreenRect{10, 30, 30, 60})) << "in overlay pixels";
}

TEST(MonitorsBounds, SpansAllMonitors) {
  EXPECT_EQ(monitors_bounds({}), std::nullopt);
  const std::vector<MonitorInfo> two{{{0, 0, 1920, 1080}}, {{-2560, -360, 2560, 1440}}};
  // The left edge is -2560 and the right edge 1920, so the width is 4480. Both monitors end at y =
  // 1080 and the higher one starts at -360, which gives 1440.
  EXPECT_EQ(monitors_bounds(two), (ScreenRect{-2560, -360, 4480, 1440}));
}

}  // namespace
}  // namespace ravelo
