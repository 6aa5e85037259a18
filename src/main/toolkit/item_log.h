#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "main/toolkit/widgets.h"
#include "platform/error.h"

namespace ravelo {

// For the end-to-end checks, which click controls by their names: with
// RAVELO_ITEM_LOG=FILE set, the items of the frame on screen go to FILE.
// Unset, nothing is collected or written.
//
// The file is UTF-8, one item a line, its fields separated by tabs:
//   KIND  LABEL  LEFT  TOP  RIGHT  BOTTOM
// The first line is the window itself ("window", an empty label, 0 0 and
// its size); the items follow in drawing order. The rectangle is in window
// coordinates (pixels, whole numbers, right and bottom exclusive). KIND is
// one of text, button, choice, combo, list-item, header, field, text-box,
// bar. LABEL is the text shown; a combo, field or text box without a
// caption of its own goes by its identifier ("##encoder"), and the text a
// combo shows is a text line of its own. In a label a backslash is written
// "\\", a tab "\t", a line feed "\n" and a carriage return "\r".
std::string item_log_text(std::span<const DrawnItem> items, float width, float height);

class ItemLog {
 public:
  // The log RAVELO_ITEM_LOG asks for; nothing when it is unset or empty.
  static std::optional<ItemLog> from_environment();
  explicit ItemLog(std::string path) : path_(std::move(path)) {}

  // Replaces the file (a temporary file beside it renamed over it, so a
  // reader never sees half of one) when the lines differ from those
  // written last. True when it was written.
  Result<bool> record(std::span<const DrawnItem> items, float width, float height);
  // The same for the frame just drawn, at the toolkit's display size.
  Result<bool> record_frame(std::span<const DrawnItem> items);

 private:
  std::string path_;
  std::optional<std::string> written_;
};

}  // namespace ravelo
