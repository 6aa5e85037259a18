/*
 * Follows one mouse drag from press to release and turns its two corners into a desktop rectangle.
 * Once there is a result or a cancel, further presses and releases change nothing.
 */
#include "main/toolkit/region_drag.h"

#include <algorithm>
#include <cmath>

namespace ravelo {
namespace {

// A plain cast would round towards zero and put -0.5 into pixel 0 instead of -1.
int pixel(double v) { return static_cast<int>(std::floor(v)); }

ScreenRect between(int ax, int ay, int bx, int by) {
  // Works in any direction: from x 10 to x 4 gives left 4, width 6.
  return {std::min(ax, bx), std::min(ay, by), std::abs(bx - ax), std::abs(by - ay)};
}

}  // namespace

void RegionDrag::press(double x, double y) {
  if (finished()) return;
  anchor_ = ScreenRect{pixel(x), pixel(y), 0, 0};
  last_x_ = pixel(x);
  last_y_ = pixel(y);
}

void RegionDrag::move(double x, double y) {
  last_x_ = pixel(x);
  last_y_ = pixel(y);
}

void RegionDrag::release(double x, double y) {
  if (finished() || !anchor_) return;
  move(x, y);
  const ScreenRect r = between(anchor_->x, anchor_->y, last_x_, last_y_);
  // Cleared before the size test, so a click leaves the state ready for another press.
  anchor_.reset();
  if (r.width < 2 || r.height < 2) return;  // a click, not a drag
  result_ = ScreenRect{r.x + origin_x_, r.y + origin_y_, r.width, r.height};
}

std::optional<ScreenRect> RegionDrag::current() const {
  if (!anchor_) return std::nullopt;
  return between(anchor_->x, anchor_->y, last_x_, last_y_);
}

}  // namespace ravelo
