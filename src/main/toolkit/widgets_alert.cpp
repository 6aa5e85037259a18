// The widgets that show a state: the alert colour, the countdown digits,
// rows of equal buttons.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "main/toolkit/widgets.h"

namespace ravelo {
namespace {

const ImVec4 alert_red(0.78f, 0.16f, 0.16f, 1.0f);
const ImVec4 alert_red_hovered(0.88f, 0.24f, 0.24f, 1.0f);
const ImVec4 alert_red_active(0.66f, 0.10f, 0.10f, 1.0f);
const ImVec4 warning_orange(1.0f, 0.62f, 0.25f, 1.0f);

}  // namespace

void Ui::push_alert_button_colours() {
  ImGui::PushStyleColor(ImGuiCol_Button, alert_red);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, alert_red_hovered);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, alert_red_active);
}

void Ui::alert_dot() {
  const float size = ImGui::GetTextLineHeight();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // Text on this line sits lower by the line's baseline offset (after a
  // framed widget, its padding): the dot follows it.
  const float text_top = at.y + ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset;
  ImGui::Dummy(ImVec2(size, size));
  ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(at.x + size / 2, text_top + size / 2),
                                              size * 0.35f, ImGui::GetColorU32(alert_red));
  note_item(ItemKind::text, "●", 0);
  ImGui::SameLine();
}

void Ui::warning_label(std::string_view text) {
  ImGui::PushStyleColor(ImGuiCol_Text, warning_orange);
  wrapped_label(text);
  ImGui::PopStyleColor();
}

void Ui::countdown_number(std::string_view digits) {
  ImGui::PushFont(styles_.countdown ? styles_.countdown : styles_.caption);
  const float width = ImGui::CalcTextSize(digits.data(), digits.data() + digits.size()).x;
  const float room = ImGui::GetContentRegionAvail().x;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (room - width) / 2));
  text(digits);
  ImGui::PopFont();
}

float Ui::room_below() const { return ImGui::GetContentRegionAvail().y / points(1); }

float Ui::button_row_height() const {
  return (ImGui::GetFrameHeight() + ImGui::GetStyle().ItemSpacing.y) / points(1);
}

void Ui::same_line_at(float logical) { ImGui::SameLine(points(logical)); }

void Ui::push_id(int id) { ImGui::PushID(id); }

void Ui::pop_id() { ImGui::PopID(); }

}  // namespace ravelo
