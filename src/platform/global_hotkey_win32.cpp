/*
 * Delivers system-wide hotkeys through RegisterHotKey and a message-only window. open() creates
 * the window and stores the Impl pointer in it, and bind() registers combinations for that window
 * under the caller's ids. Each press arrives in receive(), which appends the id to pressed;
 * take_presses() dispatches what is still queued and hands the list over. Windows ties the window,
 * its messages and the registrations to the creating thread, so all calls, destruction included,
 * belong on the thread that called open().
 */
#include "platform/global_hotkey.h"

#include <charconv>
#include <map>

#include "platform/win32_support.h"

#ifndef MOD_NOREPEAT
#define MOD_NOREPEAT 0x4000
#endif

namespace ravelo::platform {
namespace {

constexpr wchar_t class_name[] = L"RaveloGlobalHotkeys";

// 0 for a key outside the list parse_hotkey accepts.
UINT virtual_key(const std::string& key) {
  // Only upper case matches: "a" gives 0.
  if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9'))) {
    return static_cast<unsigned char>(key[0]);  // the virtual key codes of letters and digits
  }
  unsigned n = 0;
  // Rejects "F01", which from_chars would read as 1.
  if (key.size() < 2 || key[0] != 'F' || key[1] == '0') return 0;
  const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), n);
  // The number must reach the end of the key, so "F5x" is refused, as is "F13" by its range.
  if (error != std::errc() || end != key.data() + key.size() || n < 1 || n > 12) return 0;
  // The codes VK_F1 to VK_F12 are consecutive, so "F5" gives VK_F1 + 4.
  return VK_F1 + n - 1;
}

}  // namespace

struct GlobalHotkeys::Impl {
  HWND window = nullptr;
  std::map<int, bool> bound;  // id -> registered
  std::vector<int> pressed;

  static LRESULT CALLBACK receive(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_HOTKEY) {
      // Null until open() has stored the pointer; CreateWindowExW already sends messages here
      // before that.
      if (auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
        self->pressed.push_back(static_cast<int>(w));
      }
      return 0;
    }
    return DefWindowProcW(window, message, w, l);
  }

  ~Impl() {
    if (!window) return;
    // Comes before DestroyWindow because unregistering needs the window handle.
    for (const auto& [id, registered] : bound) UnregisterHotKey(window, id);
    DestroyWindow(window);
  }
};

Result<std::unique_ptr<GlobalHotkeys>> GlobalHotkeys::open(std::function<void()> /*wake*/) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = &Impl::receive;
  window_class.hInstance = instance;
  window_class.lpszClassName = class_name;
  // A second receiver in the same process finds the class registered.
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return fail(Error("Fensterklasse für Tastenkürzel").caused_by(last_os_error()));
  }
  auto impl = std::make_unique<Impl>();
  // A message-only window: never shown; the thread's event loop dispatches
  // its messages like those of every other window of the thread.
  impl->window = CreateWindowExW(0, class_name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 instance, nullptr);
  if (!impl->window) return fail(Error("Fenster für Tastenkürzel").caused_by(last_os_error()));
  // The Impl lives on the heap, so this address stays valid when the unique_ptr moves into
  // GlobalHotkeys.
  SetWindowLongPtrW(impl->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl.get()));
  return std::unique_ptr<GlobalHotkeys>(new GlobalHotkeys(std::move(impl)));
}

GlobalHotkeys::GlobalHotkeys(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlobalHotkeys::~GlobalHotkeys() = default;

Result<HotkeyBinding> GlobalHotkeys::bind(int id, const HotkeyChord& chord) {
  // The old binding goes first, so if the new one is refused the id is left with none.
  unbind(id);
  // MOD_NOREPEAT stops a held key from sending further messages, so one hold counts once.
  UINT modifiers = MOD_NOREPEAT;
  if (chord.ctrl) modifiers |= MOD_CONTROL;
  if (chord.alt) modifiers |= MOD_ALT;
  if (chord.shift) modifiers |= MOD_SHIFT;
  if (chord.super) modifiers |= MOD_WIN;
  const UINT key = virtual_key(chord.key);
  if (key == 0) return fail(Error("Die Taste " + chord.key + " gibt es hier nicht"));
  if (!RegisterHotKey(impl_->window, id, modifiers, key)) {
    const DWORD code = GetLastError();
    if (code == ERROR_HOTKEY_ALREADY_REGISTERED) return HotkeyBinding::taken;
    return fail(Error("Tastenkürzel kann nicht belegt werden").caused_by(os_error(static_cast<int>(code))));
  }
  impl_->bound[id] = true;
  return HotkeyBinding::active;
}

void GlobalHotkeys::unbind(int id) {
  // An unknown id does nothing. Presses already collected stay in the list and still come out of
  // take_presses().
  if (impl_->bound.erase(id) > 0) UnregisterHotKey(impl_->window, id);
}

std::vector<int> GlobalHotkeys::take_presses() {
  // Messages the event loop has not dispatched yet (or a program without one).
  MSG message;
  // The filter leaves the window's other messages queued, and PeekMessageW returns at once when
  // none match. Dispatching runs receive(), which adds to the list swapped out below.
  while (PeekMessageW(&message, impl_->window, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) {
    DispatchMessageW(&message);
  }
  std::vector<int> pressed;
  // The swap leaves the member empty, so no press is returned twice.
  pressed.swap(impl_->pressed);
  return pressed;
}

void* GlobalHotkeys::native_handle() const { return impl_->window; }

}  // namespace ravelo::platform
