#pragma once

#include <span>

#include "main/toolkit/frame_input.h"

struct ImGuiIO;
struct ImGuiWindow;

// Tab and Shift+Tab through every control, Enter or Space to use the one
// with the focus. The toolkit's own Tab reaches text fields only and its
// Enter does not press buttons, so both are replaced here.
namespace ravelo {

// One control that Tab stops at, in drawing order.
struct TabStop {
  unsigned id = 0;
  ImGuiWindow* window = nullptr;
  bool text_field = false;  // gets the text cursor on arrival
};

// Steps through the controls: +1 for each press or repeat of Tab, -1 with
// Shift; with Ctrl or Alt held Tab is no step.
int tab_steps(std::span<const KeyEvent> events);

// Before the toolkit's new frame: takes Tab away from the toolkit, and lets
// Enter use the focused control as Space does.
void prepare_keyboard_navigation(ImGuiIO& io);

// After the frame's controls are drawn: moves the focus `steps` controls on
// from the focused one (from before the first when none has it), wrapping.
void move_keyboard_focus(std::span<const TabStop> stops, int steps);

}  // namespace ravelo
