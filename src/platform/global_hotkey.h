#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace ravelo::platform {

// A key combination: modifiers and one key, "A".."Z", "0".."9" or "F1".."F12".
struct HotkeyChord {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool super = false;
  std::string key;

  bool operator==(const HotkeyChord&) const = default;
};

// "Ctrl+Alt+R" (also "Strg", "Umschalt"/"Shift", "Win"/"Super"; any case,
// blanks around the parts allowed). Nothing unless it names one key of the
// list above with Ctrl, Alt or Super: a global key without one of these
// would take a plain key away from every other program.
std::optional<HotkeyChord> parse_hotkey(std::string_view text);
// The form parse_hotkey reads and the configuration stores: "Ctrl+Alt+R".
std::string hotkey_text(const HotkeyChord& chord);
// The form shown in the window: "Strg+Alt+R".
std::string hotkey_label(const HotkeyChord& chord);
// Whether two texts name one combination, however spelled ("Ctrl+Alt+R",
// "strg + alt + r"); never for a text that names none.
bool same_hotkey(std::string_view a, std::string_view b);

enum class HotkeyBinding { active, taken };

// Keys that reach this program while any other has the focus. Windows:
// RegisterHotKey on a message-only window of the calling thread, whose
// messages the thread's event loop dispatches. X11: a passive grab on the
// root window through a connection of its own, so the toolkit's connection
// and its event handling stay untouched. Use from one thread only.
class GlobalHotkeys {
 public:
  // `wake` (may be empty) is called from another thread when a press may
  // be waiting, so a loop that sleeps until its own window's events looks
  // at take_presses. Once called it waits for that look before it is called
  // again. Windows needs none: the hotkey message wakes the thread's loop.
  static Result<std::unique_ptr<GlobalHotkeys>> open(std::function<void()> wake = {});
  ~GlobalHotkeys();
  GlobalHotkeys(const GlobalHotkeys&) = delete;
  GlobalHotkeys& operator=(const GlobalHotkeys&) = delete;

  // Binds `chord` to `id`, replacing what `id` had. "taken" when another
  // program holds the combination; an error for any other refusal.
  Result<HotkeyBinding> bind(int id, const HotkeyChord& chord);
  void unbind(int id);
  // The ids pressed since the last call, oldest first; a key held down
  // counts once. Never waits.
  std::vector<int> take_presses();

  // Windows: the receiving window (HWND); X11: the Display*. For tests.
  void* native_handle() const;

 private:
  struct Impl;
  explicit GlobalHotkeys(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ravelo::platform
