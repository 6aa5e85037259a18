/*
 * Turns the drawn items into tab-separated lines and replaces the log file when that text has
 * changed. Each call builds the whole text, compares it with the one written last, and goes
 * through a temporary file to put the new one in place. The remembered text changes only after
 * both file steps worked, so after a failure the same items are tried again at the next call.
 */
#include "main/toolkit/item_log.h"

#include <imgui.h>

#include <cmath>
#include <string_view>

#include "platform/fs.h"
#include "platform/process.h"

namespace ravelo {
namespace {

std::string_view kind_name(ItemKind kind) {
  switch (kind) {
    case ItemKind::text: return "text";
    case ItemKind::button: return "button";
    case ItemKind::choice: return "choice";
    case ItemKind::combo: return "combo";
    case ItemKind::list_item: return "list-item";
    case ItemKind::header: return "header";
    case ItemKind::field: return "field";
    case ItemKind::text_box: return "text-box";
    case ItemKind::bar: return "bar";
  }
  // Reached only by a value outside the enumeration. The switch has no default, which lets a
  // compiler warn about a new kind without a name.
  return "text";
}

// Tabs and line ends would break the line into fields or lines.
void append_label(std::string& out, std::string_view label) {
  // The backslash is escaped as well, so a reader can tell a real tab from a label that holds a
  // backslash followed by a "t". Bytes of multi-byte UTF-8 characters match none of the cases and
  // pass unchanged.
  for (const char c : label) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

void append_line(std::string& out, std::string_view kind, std::string_view label, float min_x,
                 float min_y, float max_x, float max_y) {
  out += kind;
  out += '\t';
  append_label(out, label);
  // Rounds to the nearest whole pixel, halves away from zero: 10.5 becomes 11.
  for (const float edge : {min_x, min_y, max_x, max_y}) {
    out += '\t';
    out += std::to_string(std::lround(edge));
  }
  out += '\n';
}

}  // namespace

std::string item_log_text(std::span<const DrawnItem> items, float width, float height) {
  std::string out;
  append_line(out, "window", "", 0, 0, width, height);
  for (const DrawnItem& item : items) {
    append_line(out, kind_name(item.kind), item.text, item.min_x, item.min_y, item.max_x,
                item.max_y);
  }
  return out;
}

std::optional<ItemLog> ItemLog::from_environment() {
  auto path = platform::get_env("RAVELO_ITEM_LOG");
  if (!path || path->empty()) return std::nullopt;
  return ItemLog(std::move(*path));
}

Result<bool> ItemLog::record(std::span<const DrawnItem> items, float width, float height) {
  std::string text = item_log_text(items, width, height);
  // Before the first successful write there is no text to be equal to, so the first call goes on
  // to the file.
  if (written_ == text) return false;
  const std::string temporary = path_ + ".tmp";
  if (auto written = platform::write_file(temporary, text); !written) {
    return fail(Error("the item log could not be written").caused_by(written.error()));
  }
  if (auto replaced = platform::replace_file(temporary, path_); !replaced) {
    return fail(Error("the item log could not be replaced").caused_by(replaced.error()));
  }
  written_ = std::move(text);
  return true;
}

// Needs a current ImGui context, as the size comes from its IO.
Result<bool> ItemLog::record_frame(std::span<const DrawnItem> items) {
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  return record(items, size.x, size.y);
}

}  // namespace ravelo
