#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "main/toolkit/keyboard_navigation.h"
#include "main/toolkit/text_styles.h"

namespace ravelo {

// What a drawn item is, for tests that look for a control of one kind.
enum class ItemKind { text, button, choice, combo, list_item, header, field, text_box, bar };

// Where a widget or a text landed in this frame (pixels), so that tests can
// aim the mouse and check the arrangement.
struct DrawnItem {
  std::string text;  // the text shown, or a field's identifier
  unsigned id = 0;   // the toolkit's identifier of an interactive widget, else 0
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  ItemKind kind = ItemKind::text;
};

// The window's vocabulary (panels, groups, rows, labels, choices, fields,
// buttons) mapped onto Dear ImGui. Sizes are given in logical points.
// Texts that come from the user or the system are drawn verbatim.
class Ui {
 public:
  explicit Ui(const TextStyles& styles, std::vector<DrawnItem>* drawn = nullptr);

  float points(float logical) const { return styles_.points(logical); }

  // The panel across the top; its height follows its content.
  template <class Body>
  void top_panel(Body&& body) {
    begin_top_panel();
    body();
    end_top_panel();
  }
  // Everything below the top panel, 8 points of margin, never scrolling.
  template <class Body>
  void central_area(Body&& body) {
    begin_central_area();
    body();
    end_central_area();
  }
  // A bordered box over the full width with 6 points of inner margin.
  template <class Body>
  void framed_group(Body&& body) {
    begin_framed_group();
    body();
    end_framed_group();
  }
  // Starts collapsed; the open state lasts for the run, keyed by the title.
  template <class Body>
  void collapsing_section(const char* title, Body&& body) {
    if (!begin_collapsing_section(title)) return;
    body();
    end_collapsing_section();
  }
  // A top-to-bottom column right of the previous widget, centred on a row
  // `row_height` points high that holds `lines` lines of body text.
  template <class Body>
  void column_beside(float row_height, int lines, Body&& body) {
    begin_column_beside(row_height, lines);
    body();
    end_column_beside();
  }

  void heading(std::string_view text);
  // Body text after a heading on the same row, centred on the heading.
  void label_beside_heading(std::string_view text);
  void label(std::string_view text);
  // The label that starts a row of framed widgets: centred on them, and the
  // next widget follows on the same line.
  void row_label(std::string_view text);
  // Body text wrapped at the right edge of the current region.
  void wrapped_label(std::string_view text);
  void small_wrapped_label(std::string_view text);
  void space(float logical);
  void separator();
  // A vertical line in a row, with `spacing` points on either side.
  void vertical_separator(float spacing);
  void same_line();

  bool selectable(const char* label, bool selected);
  // A closed combo box shows `current`; the items equal to it are drawn
  // selected. Returns the index of the item clicked in this frame. It has
  // the toolkit's default width, narrowed where the region would not leave
  // room for a button with `caption_after` behind it, and `also_after`
  // points more.
  std::optional<std::size_t> combo(const char* id, std::string_view current,
                                   std::span<const std::string> items,
                                   const char* caption_after = nullptr, float also_after = 0);
  // A single-line text field bound to `value`; true when it changed. It is
  // `width` wide where the region has room, narrower otherwise.
  bool text_field(const char* id, std::string& value, float width);
  bool button(const char* caption);
  // A bar filled to `fraction` (0..1) with `caption` on it, `width` wide
  // where the region has room; one text line high.
  void level_bar(std::string_view caption, float fraction, float width);
  // A read-only text box over the rest of the width, in the small style:
  // its text can be selected and copied, and it scrolls. It is up to
  // `max_lines` lines high, less when the region has no more room, never
  // below three lines. Very long lines are broken to be drawable.
  void text_box(const char* id, std::string_view text, int max_lines);
  // The 220 x 56 button with its caption in the caption style. Its identity
  // is `id`, so the keyboard focus stays on it when the caption changes; a
  // disabled one is drawn dimmed and never reports a click; red while
  // `alert` (recording), so the state reads at a glance.
  bool big_button(const char* caption, const char* id, bool enabled = true, bool alert = false);

  // After the frame's controls are drawn: moves the keyboard focus through
  // them in drawing order (see keyboard_navigation.h).
  void move_keyboard_focus(int steps);

  // A red dot of the body text's height; the next widget follows on the line.
  void alert_dot();
  // Wrapped body text in a warning colour.
  void warning_label(std::string_view text);
  // Digits in the countdown style, centred across the region.
  void countdown_number(std::string_view digits);
  // Points left below the cursor down to the region's bottom edge.
  float room_below() const;
  // Points one row of body text with a button takes.
  float button_row_height() const;
  // The next widget on the same line, `logical` points from the region's left.
  void same_line_at(float logical);
  // Identifiers inside `body` are kept apart by `id` (rows of equal buttons).
  template <class Body>
  void scoped(int id, Body&& body) {
    push_id(id);
    body();
    pop_id();
  }

 private:
  void begin_top_panel();
  void end_top_panel();
  void begin_central_area();
  void end_central_area();
  void begin_framed_group();
  void end_framed_group();
  bool begin_collapsing_section(const char* title);
  void end_collapsing_section();
  void begin_column_beside(float row_height, int lines);
  void end_column_beside();
  void push_id(int id);
  void pop_id();

  void text(std::string_view text);
  static void push_alert_button_colours();
  // Tells the glyph atlas which characters `text` needs in the current font.
  void note_glyphs(std::string_view text) const;
  // Room left on the current line up to the region's right edge (pixels).
  float room_on_line() const;
  void note_item(ItemKind kind, std::string_view text, unsigned id);
  void note_tab_stop(unsigned id, bool text_field = false);
  void note_rect(ItemKind kind, std::string_view text, unsigned id, float min_x, float min_y,
                 float max_x, float max_y);

  const TextStyles& styles_;
  std::vector<DrawnItem>* drawn_;
  std::vector<TabStop> tab_stops_;
  float top_panel_height_ = 0;
  float group_x_ = 0, group_y_ = 0, group_width_ = 0;
  float group_wrap_x_ = 0;
  bool in_group_ = false;
};

}  // namespace ravelo
