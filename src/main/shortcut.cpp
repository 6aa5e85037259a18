/*
 * Recognises Ctrl+R among the key events of one frame. The checks build on each other and keep no
 * state.
 */
#include "main/shortcut.h"

#include <algorithm>

namespace ravelo {
namespace {

bool is_latin_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool types_r(const KeyEvent& event) {
  const std::string& name = event.layout_name;
  // A key named "p" in R's position is no R. A name that is empty, longer or no Latin letter falls
  // through to the position.
  if (name.size() == 1 && is_latin_letter(name[0])) return name[0] == 'r' || name[0] == 'R';
  return event.r_position;
}

std::size_t count_r_downs(std::span<const KeyEvent> events) {
  return static_cast<std::size_t>(std::count_if(
      events.begin(), events.end(),
      [](const KeyEvent& e) { return e.action != KeyAction::release && types_r(e); }));
}

bool shortcut_toggles(const FrameInput& input) {
  // Several R events in one frame still give a single yes.
  return input.modifiers.ctrl && count_r_downs(input.key_events) >= 1;
}

}  // namespace ravelo
