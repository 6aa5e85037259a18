#pragma once

#include <optional>

#include "platform/screen_rect.h"

namespace ravelo {

// The state of drawing a region on the overlay: press, drag, release gives
// the rectangle between the two corners; Esc cancels. Positions are the
// overlay's pixels; `origin` is where the overlay's corner lies on the
// desktop. A release without movement gives no rectangle and starts over.
class RegionDrag {
 public:
  explicit RegionDrag(int origin_x = 0, int origin_y = 0) : origin_x_(origin_x), origin_y_(origin_y) {}

  void press(double x, double y);
  void move(double x, double y);
  void release(double x, double y);
  void cancel() { cancelled_ = true; }

  bool finished() const { return cancelled_ || result_.has_value(); }
  bool cancelled() const { return cancelled_; }
  // The chosen rectangle on the desktop, once released.
  std::optional<ScreenRect> result() const { return cancelled_ ? std::nullopt : result_; }
  // The rectangle while dragging, in overlay pixels (for drawing).
  std::optional<ScreenRect> current() const;

 private:
  int origin_x_, origin_y_;
  std::optional<ScreenRect> anchor_;  // x, y of the press (width, height unused)
  int last_x_ = 0, last_y_ = 0;
  std::optional<ScreenRect> result_;
  bool cancelled_ = false;
};

}  // namespace ravelo
