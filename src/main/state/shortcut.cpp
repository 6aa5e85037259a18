/*
 * Counts the Ctrl+R presses among one frame's key events.
 */
#include "main/state/shortcut.h"

#include <algorithm>

namespace ravelo {
namespace {

bool is_latin_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool types_r(const KeyEvent& event) {
  const std::string& name = event.layout_name;
  // On a Cyrillic layout the name takes several bytes, so the position decides; on Dvorak that
  // position is named "p" and does not count.
  if (name.size() == 1 && is_latin_letter(name[0])) return name[0] == 'r' || name[0] == 'R';
  return event.r_position;
}

std::size_t shortcut_toggles(const FrameInput& input) {
  return static_cast<std::size_t>(
      std::count_if(input.key_events.begin(), input.key_events.end(), [](const KeyEvent& e) {
        return e.action == KeyAction::press && e.modifiers.ctrl && types_r(e);
      }));
}

}  // namespace ravelo
