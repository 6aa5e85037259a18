#pragma once

#include <string>
#include <vector>

// What one frame knows of the keyboard, independent of the window toolkit:
// the window glue fills it from its key callback, tests fill it directly.
namespace ravelo {

enum class KeyAction { press, repeat, release };

struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
};

struct KeyEvent {
  KeyAction action = KeyAction::press;
  // The key in the position of the US layout's "R".
  bool r_position = false;
  // The character the current layout gives the key (UTF-8), empty when the
  // toolkit has no name for it.
  std::string layout_name;
  // The modifiers held when this key event happened, as the event itself
  // reports them: by the time of the frame they may be released already.
  Modifiers modifiers;
  bool tab = false;  // the Tab key
  bool escape = false;
};

struct FrameInput {
  std::vector<KeyEvent> key_events;  // since the previous frame, oldest first
};

}  // namespace ravelo
