/*
 * Checks how a chosen area becomes FFmpeg input arguments, in three stages: text is parsed to a
 * rectangle, the rectangle is cut to the desktop and given even sizes, and the result is written
 * in the form the backend wants. The tables run from the plain case to the edges, where an empty
 * optional or an error means that there is nothing to record. The expected argument lists are
 * compared whole, so their order counts too.
 */
#include "recorder/capture/capture_area.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace ravelo {
namespace {

using Args = std::vector<std::string>;

// Blanks around the numbers are accepted and the position may be negative, but width and height
// must be at least 1. Anything else gives no rectangle at all, not one filled in partly.
TEST(ScreenRectText, ParsesFourNumbersOrNothing) {
  const std::pair<const char*, std::optional<ScreenRect>> cases[] = {
      {"0,0,1280,720", ScreenRect{0, 0, 1280, 720}},
      {" -1920 , -200,1920, 1080 ", ScreenRect{-1920, -200, 1920, 1080}},
      {"10,20,1,1", ScreenRect{10, 20, 1, 1}},
      {"0,0,0,720", std::nullopt},     // no width
      {"0,0,1280,-2", std::nullopt},   // negative height
      {"0,0,1280", std::nullopt},      // three numbers
      {"0,0,1280,720,5", std::nullopt},
      {"0;0;1280;720", std::nullopt},
      {"a,0,1280,720", std::nullopt},
      {"1.5,0,1280,720", std::nullopt},
      {"0,0,1280x720", std::nullopt},
      {"", std::nullopt},
      {",,,", std::nullopt},
      {"0,0,99999999999,720", std::nullopt},  // beyond int
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parse_screen_rect(text), expected) << "'" << text << "'";
  }
  EXPECT_EQ(format_screen_rect({-1920, 0, 1920, 1080}), "-1920,0,1920,1080");
  // Text written by format_screen_rect must be readable again without loss. The odd width 641
  // stays as it is here, because sizes are made even only when fitted to a desktop.
  EXPECT_EQ(parse_screen_rect(format_screen_rect({-7, 9, 641, 3})), (ScreenRect{-7, 9, 641, 3}));
}

// The edges are cut first and the size is rounded down to even afterwards. From {1900, 1000, 100,
// 100} on 1920x1080 there remain 1920 - 1900 = 20 by 1080 - 1000 = 80. At x = 1919 one column
// remains, which rounds down to 0, so the result is empty.
TEST(FitToDesktop, CutsToTheDesktopAndMakesSizesEven) {
  const ScreenRect hd{0, 0, 1920, 1080};
  // Windows: a monitor left of the primary one gives a desktop from -1280.
  const ScreenRect two{-1280, -200, 3200, 1280};
  struct Case {
    const char* what;
    ScreenRect rect, desktop;
    std::optional<ScreenRect> expected;
  };
  // In the two cases with INT limits, INT_MAX - 1 + INT_MAX does not fit an int, so the right edge
  // needs a wider type. INT_MIN + INT_MAX is -1, which leaves the rectangle wholly left of and
  // above the desktop.
  const Case cases[] = {
      {"inside, even", {100, 200, 640, 360}, hd, ScreenRect{100, 200, 640, 360}},
      {"odd sizes lose a pixel", {100, 200, 641, 361}, hd, ScreenRect{100, 200, 640, 360}},
      {"the whole desktop", hd, hd, hd},
      {"right edge cut", {1800, 0, 400, 100}, hd, ScreenRect{1800, 0, 120, 100}},
      {"left and top edge cut", {-50, -30, 200, 130}, hd, ScreenRect{0, 0, 150, 100}},
      {"cut to odd, then even", {1900, 1000, 100, 100}, hd, ScreenRect{1900, 1000, 20, 80}},
      {"negative place on a desktop that has it", {-1280, -200, 1280, 1024}, two,
       ScreenRect{-1280, -200, 1280, 1024}},
      {"entirely outside", {2000, 0, 100, 100}, hd, std::nullopt},
      {"one pixel left", {1919, 0, 100, 100}, hd, std::nullopt},
      {"huge numbers do not overflow", {INT_MAX - 1, 0, INT_MAX, 100}, hd, std::nullopt},
      {"huge size from a negative place", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, hd, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_to_desktop(c.rect, c.desktop), c.expected) << c.what;
}

// One row of the table below: `area` is cut to `desktop`, and `expected` is the full list from
// -draw_mouse to the input's name.
struct AreaCase {
  const char* what;
  CaptureBackend backend;
  CaptureArea area;
  ScreenRect desktop;
  Args expected;
};

TEST(AreaInputArguments, PerBackendAndArea) {
  const CaptureBackend win = windows_capture_backend();
  const CaptureBackend x11 = linux_capture_backend(":7");
  const ScreenRect hd{0, 0, 1920, 1080};
  // Windows: a 2560x1440 monitor left of and 360 above a 1920x1080 primary.
  const ScreenRect virtual_screen{-2560, -360, 4480, 1440};
  // An empty rect stands for a desktop, which needs none, or for a window whose inside is unknown;
  // in both cases no -video_size is expected.
  const auto area = [](AreaKind kind, ScreenRect rect, bool mouse = true, std::string title = {}) {
    CaptureArea a;
    a.kind = kind;
    a.rect = rect;
    a.window_title = std::move(title);
    a.draw_mouse = mouse;
    return a;
  };
  // gdigrab takes the place as -offset_x and -offset_y, x11grab as part of the input's name
  // (":7+100,50"). A window is found by its title in gdigrab, so its size is made even but not
  // cut: 801x601 at x = -300 gives 800x600. x11grab records the window's place on the screen, so
  // that is cut: 1920 - 1700 = 220 wide, 1080 - 900 = 180 high.
  const AreaCase cases[] = {
      {"gdigrab desktop", win, area(AreaKind::desktop, {}), hd,
       {"-draw_mouse", "1", "-i", "desktop"}},
      {"x11grab desktop without pointer", x11, area(AreaKind::desktop, {}, false), hd,
       {"-draw_mouse", "0", "-i", ":7"}},
      {"gdigrab region", win, area(AreaKind::region, {100, 50, 640, 360}), hd,
       {"-draw_mouse", "1", "-offset_x", "100", "-offset_y", "50", "-video_size", "640x360", "-i",
        "desktop"}},
      {"x11grab region, odd size", x11, area(AreaKind::region, {100, 50, 641, 359}), hd,
       {"-draw_mouse", "1", "-video_size", "640x358", "-i", ":7+100,50"}},
      {"gdigrab monitor left of and above the primary", win,
       area(AreaKind::monitor, {-2560, -360, 2560, 1440}), virtual_screen,
       {"-draw_mouse", "1", "-offset_x", "-2560", "-offset_y", "-360", "-video_size", "2560x1440",
        "-i", "desktop"}},
      {"gdigrab primary monitor on that desktop", win, area(AreaKind::monitor, hd), virtual_screen,
       {"-draw_mouse", "1", "-offset_x", "0", "-offset_y", "0", "-video_size", "1920x1080", "-i",
        "desktop"}},
      {"gdigrab region over both monitors, cut at the top", win,
       area(AreaKind::region, {-100, -400, 300, 500}), virtual_screen,
       {"-draw_mouse", "1", "-offset_x", "-100", "-offset_y", "-360", "-video_size", "300x460",
        "-i", "desktop"}},
      {"x11grab second monitor", x11, area(AreaKind::monitor, {1920, 0, 1280, 1024}),
       {0, 0, 3200, 1080}, {"-draw_mouse", "1", "-video_size", "1280x1024", "-i", ":7+1920,0"}},
      {"gdigrab window by title, odd inside", win,
       area(AreaKind::window, {-300, 10, 801, 601}, true, "Rechner \"1\""), hd,
       {"-draw_mouse", "1", "-video_size", "800x600", "-i", "title=Rechner \"1\""}},
      {"gdigrab window whose inside is unknown", win, area(AreaKind::window, {}, false, "Leer"), hd,
       {"-draw_mouse", "0", "-i", "title=Leer"}},
      {"x11grab window at its place, partly off screen", x11,
       area(AreaKind::window, {1700, 900, 400, 301}, true, "xterm"), hd,
       {"-draw_mouse", "1", "-video_size", "220x180", "-i", ":7+1700,900"}},
  };
  for (const AreaCase& c : cases) {
    const auto args = area_input_arguments(c.backend, c.area, c.desktop);
    ASSERT_TRUE(args) << c.what << ": " << args.error().full_text();
    EXPECT_EQ(*args, c.expected) << c.what;
  }
}

// The region starts at x = 4000, right of a desktop that ends at 1920, so nothing is left after
// the cut. Both backends must then return an error instead of arguments.
TEST(AreaInputArguments, AnAreaOutsideTheDesktopIsRefused) {
  CaptureArea outside;
  outside.kind = AreaKind::region;
  outside.rect = {4000, 0, 640, 360};
  for (const CaptureBackend& backend : {windows_capture_backend(), linux_capture_backend(":0")}) {
    const auto args = area_input_arguments(backend, outside, {0, 0, 1920, 1080});
    ASSERT_FALSE(args) << backend.video_format;
    EXPECT_NE(args.error().short_text().find("außerhalb"), std::string::npos);
  }
  // An X11 window that was moved off the screen.
  outside.kind = AreaKind::window;
  // Checked for X11 only, because a gdigrab window is addressed by its title and its place does
  // not matter.
  EXPECT_FALSE(area_input_arguments(linux_capture_backend(":0"), outside, {0, 0, 1920, 1080}));
}

}  // namespace
}  // namespace ravelo
