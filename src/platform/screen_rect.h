#pragma once

namespace ravelo {

// A rectangle on the desktop in physical pixels.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const ScreenRect&) const = default;
};

}  // namespace ravelo
