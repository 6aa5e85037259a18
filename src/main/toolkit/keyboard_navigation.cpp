#include "main/toolkit/keyboard_navigation.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstddef>

namespace ravelo {
namespace {

bool key_down(const ImGuiIO& io, ImGuiKey key) {
  const int index = io.KeyMap[key];
  return index >= 0 && index < IM_ARRAYSIZE(io.KeysDown) && io.KeysDown[index];
}

}  // namespace

int tab_steps(std::span<const KeyEvent> events) {
  int steps = 0;
  for (const KeyEvent& e : events) {
    if (!e.tab || e.action == KeyAction::release || e.modifiers.ctrl || e.modifiers.alt) continue;
    steps += e.modifiers.shift ? -1 : 1;
  }
  return steps;
}

void prepare_keyboard_navigation(ImGuiIO& io) {
  // Also keeps Ctrl+Tab from opening the toolkit's list of its windows: the
  // two panels of this one are not for switching.
  if (const int tab = io.KeyMap[ImGuiKey_Tab]; tab >= 0 && tab < IM_ARRAYSIZE(io.KeysDown)) {
    io.KeysDown[tab] = false;
  }
  const bool enter = key_down(io, ImGuiKey_Enter) || key_down(io, ImGuiKey_KeyPadEnter);
  // The toolkit adds Space to this itself.
  io.NavInputs[ImGuiNavInput_Activate] = enter ? 1.0f : 0.0f;
}

void move_keyboard_focus(std::span<const TabStop> stops, int steps) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  // An open list (a combo box) keeps its own keys.
  if (steps == 0 || stops.empty() || g.OpenPopupStack.Size > 0) return;
  const auto count = static_cast<long>(stops.size());
  long index = steps > 0 ? -1 : count;
  for (long i = 0; i < count; ++i) {
    if (stops[static_cast<std::size_t>(i)].id == g.NavId) index = i;
  }
  index = ((index + steps) % count + count) % count;
  const TabStop& stop = stops[static_cast<std::size_t>(index)];

  // A text field being edited lets go (its text is already kept).
  if (g.ActiveId != 0) ImGui::ClearActiveID();
  ImGui::FocusWindow(stop.window);
  ImGui::SetFocusID(stop.id, stop.window);
  g.NavInputSource = ImGuiInputSource_Keyboard;
  g.NavDisableHighlight = false;  // the focus frame shows
  g.NavDisableMouseHover = true;
  if (stop.text_field) {
    g.NavNextActivateId = stop.id;
    g.NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
  }
}

}  // namespace ravelo
