/*
 * Wraps Dear ImGui calls as the window's panels, rows, labels and controls. Around a widget's
 * ImGui call, its characters go to the glyph atlas, its rectangle to the optional drawn list, and
 * an interactive one joins the tab stops. Those notes read ImGui's current font and last item, so
 * they depend on where they stand in a method. Regions come in begin/end pairs which push and pop
 * the same number of ImGui states. The top panel is drawn before the central area, which starts at
 * the height measured there.
 */
#include "main/toolkit/widgets.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>

namespace ravelo {
namespace {

// The panels are the window itself: no title, frame, scrolling or entry in
// the toolkit's Ctrl+Tab window list.
constexpr ImGuiWindowFlags panel_flags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoBringToFrontOnFocus |
    ImGuiWindowFlags_NoNavFocus;

// ImGui takes a begin and an end pointer, so a view needs no terminating null.
const char* end_of(std::string_view text) { return text.data() + text.size(); }

// The toolkit draws one text with 16-bit vertex indices, four per glyph, and
// aborts beyond 65536. No window shows more than this many characters of a
// label anyway (the rest would lie below its bottom edge).
constexpr std::size_t max_drawn_label_bytes = 12000;

// Cuts by bytes, not characters: 12000 bytes are at most 12000 glyphs, or 48000 vertices, which
// stays below the limit.
std::string_view drawable(std::string_view text) {
  if (text.size() <= max_drawn_label_bytes) return text;
  // Steps back to the start of a UTF-8 character so that none is cut in half. If a three-byte
  // character starts at byte 11999, byte 12000 is a continuation byte and the cut moves to 11999.
  std::size_t end = max_drawn_label_bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// A text box draws only its visible lines, but each of them whole: the
// same limit holds per line. Longer lines are broken, nothing is dropped.
std::string with_drawable_lines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t line_bytes = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    // Breaks go in only before a byte that starts a character, so a line may run a few bytes over
    // the limit. A line of 25000 ASCII characters becomes lines of 12000, 12000 and 1000.
    const bool starts_character = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (c == '\n') {
      line_bytes = 0;
    } else if (starts_character && line_bytes >= max_drawn_label_bytes) {
      out += '\n';
      line_bytes = 0;
    }
    out += c;
    if (c != '\n') ++line_bytes;
  }
  return out;
}

}  // namespace

// Keeps a reference to the styles, which must outlive this object. A null `drawn` turns the
// recording of items off.
Ui::Ui(const TextStyles& styles, std::vector<DrawnItem>* drawn) : styles_(styles), drawn_(drawn) {}

void Ui::begin_top_panel() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->WorkPos);
  // Height 0: fitted to the content.
  ImGui::SetNextWindowSize(ImVec2(viewport->WorkSize.x, 0.0f));
  // Begin reads padding, rounding and background, so they are pushed before it; end_top_panel()
  // pops two variables and one colour.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(points(8), points(4)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetStyleColorVec4(ImGuiCol_MenuBarBg));
  ImGui::Begin("##top_panel", nullptr, panel_flags);
}

void Ui::end_top_panel() {
  // Read before End, while the panel is still the current window. ImGui fits a window to the
  // content of the frame before, so the central area follows a change in the panel's content one
  // frame later.
  top_panel_height_ = ImGui::GetWindowHeight();
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
}

void Ui::begin_central_area() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // Caps a panel taller than the work area, so the height left for the central area cannot go
  // negative.
  const float top = std::min(top_panel_height_, viewport->WorkSize.y);
  ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x, viewport->WorkPos.y + top));
  ImGui::SetNextWindowSize(ImVec2(viewport->WorkSize.x, viewport->WorkSize.y - top));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(points(8), points(8)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  // The window is cleared in this colour already; filling it again costs a
  // software renderer more than all the widgets.
  ImGui::Begin("##central_area", nullptr, panel_flags | ImGuiWindowFlags_NoBackground);
}

void Ui::end_central_area() {
  ImGui::End();
  ImGui::PopStyleVar(3);
}

// The start and width are kept in members for end_framed_group(). There is one set of them, and a
// draw list can be split only once at a time, so framed groups must not be nested.
void Ui::begin_framed_group() {
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 start = ImGui::GetCursorScreenPos();
  group_x_ = start.x;
  group_y_ = start.y;
  group_width_ = ImGui::GetContentRegionAvail().x;
  // The border goes behind the content, whose height is known only at the end.
  draw->ChannelsSplit(2);
  draw->ChannelsSetCurrent(1);
  const float margin = points(6);
  // The cursor moves in by one margin, so the wrap position taken from it subtracts two. With a
  // left edge at 8, a width of 400 and a margin of 6, the cursor is at 14 and text wraps at 14 +
  // 400 - 12 = 402, which is 6 short of the right edge at 408.
  ImGui::SetCursorScreenPos(ImVec2(start.x + margin, start.y + margin));
  ImGui::BeginGroup();
  // Only wrapped labels wrap there; a long text in a combo box must not.
  group_wrap_x_ = ImGui::GetCursorPos().x + group_width_ - 2 * margin;
  in_group_ = true;
}

void Ui::end_framed_group() {
  in_group_ = false;
  // Turns the content into a single item, whose rectangle then gives the bottom edge for the
  // border.
  ImGui::EndGroup();
  const float margin = points(6);
  const ImVec2 min(group_x_, group_y_);
  const ImVec2 max(group_x_ + group_width_, ImGui::GetItemRectMax().y + margin);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  // Channel 0 is merged before channel 1, which puts the border behind the content.
  draw->ChannelsSetCurrent(0);
  draw->AddRect(min, max, ImGui::GetColorU32(ImGuiCol_Border), points(4));
  draw->ChannelsMerge();
  // The empty item spans the full width at the box's bottom edge, so the layout counts the whole
  // box and goes on below it.
  ImGui::SetCursorScreenPos(ImVec2(group_x_, max.y));
  ImGui::Dummy(ImVec2(group_width_, 0.0f));
}

bool Ui::begin_collapsing_section(const char* title) {
  note_glyphs(title);
  const bool open = ImGui::CollapsingHeader(title);
  note_item(ItemKind::header, title, ImGui::GetItemID());
  note_tab_stop(ImGui::GetItemID());
  // Only an open section is indented; for a closed one collapsing_section() returns without
  // calling the end method that undoes it.
  if (open) ImGui::Indent();
  return open;
}

void Ui::end_collapsing_section() { ImGui::Unindent(); }

void Ui::begin_column_beside(float row_height, int lines) {
  ImGui::SameLine();
  ImGui::BeginGroup();
  // Height of the lines with the spacing between them. For a 56 pixel row and two lines of 15 with
  // a spacing of 4, the block is 34 and the column starts 11 pixels down. A block taller than the
  // row starts at the top.
  const float block = static_cast<float>(lines) * ImGui::GetTextLineHeight() +
                      static_cast<float>(std::max(lines - 1, 0)) * ImGui::GetStyle().ItemSpacing.y;
  const float offset = std::max(0.0f, (points(row_height) - block) / 2.0f);
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + offset);
}

void Ui::end_column_beside() { ImGui::EndGroup(); }

// Takes the style from ImGui's current font, so it must run while the text's own font is pushed.
// Only the part that can be drawn is noted.
void Ui::note_glyphs(std::string_view text) const {
  if (styles_.glyphs) styles_.glyphs->note(styles_.role_of(ImGui::GetFont()), drawable(text));
}

void Ui::text(std::string_view text) {
  const std::string_view shown = drawable(text);
  note_glyphs(shown);
  ImGui::TextUnformatted(shown.data(), end_of(shown));
  // Records the whole text, even where the drawn one was cut.
  note_item(ItemKind::text, text, 0);
}

void Ui::heading(std::string_view text) {
  ImGui::PushFont(styles_.heading);
  this->text(text);
  ImGui::PopFont();
}

void Ui::label_beside_heading(std::string_view text) {
  // Half the difference in font height: at scale 1, 20 against 15 lowers the label by 2.5 pixels.
  const float offset = (styles_.heading->FontSize - styles_.body->FontSize) / 2.0f;
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + std::max(0.0f, offset));
  this->text(text);
}

void Ui::label(std::string_view text) { this->text(text); }

void Ui::row_label(std::string_view text) {
  // Must come before the text, which it lowers by the frame padding.
  ImGui::AlignTextToFramePadding();
  this->text(text);
  ImGui::SameLine();
}

void Ui::wrapped_label(std::string_view text) {
  // Inside a framed group at the group's width, elsewhere at the window's.
  ImGui::PushTextWrapPos(in_group_ ? group_wrap_x_ : 0.0f);
  this->text(text);
  ImGui::PopTextWrapPos();
}

void Ui::small_wrapped_label(std::string_view text) {
  ImGui::PushFont(styles_.small_text);
  wrapped_label(text);
  ImGui::PopFont();
}

// ImGui's item spacing comes on top of this height.
void Ui::space(float logical) { ImGui::Dummy(ImVec2(0.0f, points(logical))); }

void Ui::separator() { ImGui::Separator(); }

void Ui::vertical_separator(float spacing) {
  ImGui::SameLine(0.0f, points(spacing));
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
  ImGui::SameLine(0.0f, points(spacing));
}

void Ui::same_line() { ImGui::SameLine(); }

bool Ui::selectable(const char* label, bool selected) {
  // An explicit width keeps the choice as narrow as its text, so others fit beside it; a width of
  // 0 would fill the region.
  const ImVec2 size(ImGui::CalcTextSize(label).x, 0.0f);
  note_glyphs(label);
  const bool clicked = ImGui::Selectable(label, selected, 0, size);
  note_item(ItemKind::choice, label, ImGui::GetItemID());
  note_tab_stop(ImGui::GetItemID());
  return clicked;
}

float Ui::room_on_line() const {
  // Both edges are screen positions, like the cursor: the content region's maximum is relative to
  // the window, so the window's position is added. The result is negative when the cursor is past
  // the edge, so callers clamp it.
  const float right = in_group_ ? group_x_ + group_width_ - points(6)
                                : ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  return right - ImGui::GetCursorScreenPos().x;
}

std::optional<std::size_t> Ui::combo(const char* id, std::string_view current,
                                     std::span<const std::string> items,
                                     const char* caption_after, float also_after) {
  const ImGuiStyle& style = ImGui::GetStyle();
  float room = room_on_line();
  if (caption_after) {
    // A button takes its caption plus frame padding on both sides, and the item spacing before it.
    // With 300 pixels of room, a caption of 60, spacing 8 and padding 4, 224 remain.
    room -= style.ItemSpacing.x + ImGui::CalcTextSize(caption_after).x + 2 * style.FramePadding.x;
  }
  if (also_after > 0) room -= style.ItemSpacing.x + points(also_after);
  const float width = std::max(ImGui::GetFrameHeight() * 2, std::min(ImGui::CalcItemWidth(), room));
  ImGui::SetNextItemWidth(width);
  // Position and identifier are taken before the combo is drawn, since the cursor and ImGui's last
  // item change after that.
  const ImVec2 frame = ImGui::GetCursorScreenPos();
  const unsigned combo_id = ImGui::GetID(id);
  std::optional<std::size_t> clicked;
  // Every item, also while the list is closed: it opens with them drawn.
  note_glyphs(current);
  for (const std::string& item : items) note_glyphs(item);
  // A custom preview, so the text is shown as it is ("##" included).
  if (ImGui::BeginCombo(id, "", ImGuiComboFlags_CustomPreview)) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string& item = items[i];
      const bool selected = item == current;
      // All items share the label "##item"; the index keeps their identifiers apart, even for
      // equal texts.
      ImGui::PushID(static_cast<int>(i));
      const ImVec2 at = ImGui::GetCursorScreenPos();
      // The false makes ImGui measure the text after "##" too, as it is drawn by hand over the
      // unlabelled selectable.
      const ImVec2 size(ImGui::CalcTextSize(item.data(), end_of(item), false).x, 0.0f);
      if (ImGui::Selectable("##item", selected, ImGuiSelectableFlags_SpanAvailWidth, size)) {
        clicked = i;
      }
      if (selected) ImGui::SetItemDefaultFocus();
      note_item(ItemKind::list_item, item, ImGui::GetItemID());
      const std::string_view shown = drawable(item);
      ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), shown.data(),
                                          end_of(shown));
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  // Has to follow the combo directly, and works only with the custom preview flag given above.
  if (ImGui::BeginComboPreview()) {
    const std::string_view shown = drawable(current);
    ImGui::TextUnformatted(shown.data(), end_of(shown));
    // The box clips the text: what shows is what fits before the arrow.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    note_rect(ItemKind::text, current, 0, min.x, min.y,
              std::min(max.x, frame.x + width - ImGui::GetFrameHeight()), max.y);
    ImGui::EndComboPreview();
  }
  note_rect(ItemKind::combo, id, combo_id, frame.x, frame.y, frame.x + width,
            frame.y + ImGui::GetFrameHeight());
  note_tab_stop(combo_id);
  return clicked;
}

bool Ui::text_field(const char* id, std::string& value, float width) {
  ImGui::SetNextItemWidth(
      std::max(ImGui::GetFrameHeight(), std::min(points(width), room_on_line())));
  const bool changed = ImGui::InputText(id, &value);
  // Noted after the input, so characters typed in this frame are included.
  note_glyphs(value);
  note_item(ItemKind::field, id, ImGui::GetItemID());
  note_tab_stop(ImGui::GetItemID(), true);
  return changed;
}

bool Ui::button(const char* caption) {
  note_glyphs(caption);
  const bool clicked = ImGui::Button(caption);
  note_item(ItemKind::button, caption, ImGui::GetItemID());
  note_tab_stop(ImGui::GetItemID());
  return clicked;
}

void Ui::level_bar(std::string_view caption, float fraction, float width) {
  // A copy, because the progress bar needs a null-terminated string.
  const std::string text(drawable(caption));
  note_glyphs(text);
  const float shown = std::min(points(width), std::max(room_on_line(), points(40)));
  // In whole pixels: a reading that moves the fill by less than one draws
  // the same frame, which need not be rendered.
  const float pixels = std::max(1.0f, std::floor(shown));
  // On a bar 200 pixels wide, 0.501 and 0.502 give 100.2 and 100.4, which both round to 100 and
  // draw as 0.5.
  const float filled = std::round(std::clamp(fraction, 0.0f, 1.0f) * pixels) / pixels;
  ImGui::ProgressBar(filled, ImVec2(shown, ImGui::GetFrameHeight()), text.c_str());
  note_item(ItemKind::bar, caption, 0);
}

void Ui::text_box(const char* id, std::string_view text, int max_lines) {
  ImGui::PushFont(styles_.small_text);
  const ImGuiStyle& style = ImGui::GetStyle();
  const float line = ImGui::GetTextLineHeight();
  const float frame = 2 * style.FramePadding.y;
  const float room = ImGui::GetContentRegionAvail().y - style.ItemSpacing.y;
  // `max_lines` must be at least 3, as std::clamp needs a lower bound that is not above the upper.
  // With lines of 13, a frame of 6 and at most 10 lines, a room of 100 is used as it is, while 20
  // is raised to 45.
  const float height = std::clamp(room, 3 * line + frame, static_cast<float>(max_lines) * line + frame);
  // The toolkit wants a buffer it may write to; read-only, it never does.
  std::string shown = with_drawable_lines(text);
  note_glyphs(shown);
  // The negative width stretches the box to the region's right edge.
  ImGui::InputTextMultiline(id, &shown, ImVec2(-FLT_MIN, height), ImGuiInputTextFlags_ReadOnly);
  ImGui::PopFont();
  note_item(ItemKind::text_box, shown, ImGui::GetItemID());
  note_tab_stop(ImGui::GetItemID(), true);
}

bool Ui::big_button(const char* caption, const char* id, bool enabled, bool alert) {
  ImGui::PushFont(styles_.caption);
  note_glyphs(caption);
  // ImGui derives the identifier only from what follows "###" and shows only what precedes it.
  const std::string label = std::string(caption) + "###" + id;
  ImGui::BeginDisabled(!enabled);
  if (alert) push_alert_button_colours();
  const bool clicked = ImGui::Button(label.c_str(), ImVec2(points(220), points(56)));
  // Matches the three colours pushed by push_alert_button_colours().
  if (alert) ImGui::PopStyleColor(3);
  ImGui::EndDisabled();
  ImGui::PopFont();
  note_item(ItemKind::button, caption, ImGui::GetItemID());
  note_tab_stop(ImGui::GetItemID());
  return clicked;
}

void Ui::note_tab_stop(unsigned id, bool text_field) {
  // Appended as widgets are drawn, so the list's order is the order in which the focus moves.
  tab_stops_.push_back(TabStop{id, ImGui::GetCurrentWindow(), text_field});
}

// The qualified name picks the free function; unqualified, it would mean this method.
void Ui::move_keyboard_focus(int steps) { ravelo::move_keyboard_focus(tab_stops_, steps); }

void Ui::note_item(ItemKind kind, std::string_view text, unsigned id) {
  if (!drawn_) return;
  // The rectangle is that of ImGui's last item, so call this before another item is submitted.
  const ImVec2 min = ImGui::GetItemRectMin();
  const ImVec2 max = ImGui::GetItemRectMax();
  note_rect(kind, text, id, min.x, min.y, max.x, max.y);
}

void Ui::note_rect(ItemKind kind, std::string_view text, unsigned id, float min_x, float min_y,
                   float max_x, float max_y) {
  if (!drawn_) return;
  // Stores its own copy of the text, so the caller's view may end with the call.
  drawn_->push_back(DrawnItem{std::string(text), id, min_x, min_y, max_x, max_y, kind});
}

}  // namespace ravelo
