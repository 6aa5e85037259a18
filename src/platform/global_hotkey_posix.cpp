#include "platform/global_hotkey.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

// After the project's headers: Xlib defines macros such as Status and Bool.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace ravelo::platform {
namespace {

struct Grab {
  KeyCode keycode = 0;
  unsigned modifiers = 0;
  bool down = false;
};

// The error of a refused grab arrives asynchronously; the handler is
// installed only around one XSync on this thread.
thread_local Display* watched_display = nullptr;
thread_local bool access_refused = false;
thread_local int other_error = 0;

int note_error(Display* display, XErrorEvent* event) {
  if (display == watched_display) {
    if (event->error_code == BadAccess) {
      access_refused = true;
    } else if (other_error == 0) {
      other_error = event->error_code;
    }
  }
  return 0;
}

// The modifier bit that Num Lock sets on this server (usually Mod2).
unsigned num_lock_mask(Display* display) {
  const KeyCode num_lock = XKeysymToKeycode(display, XStringToKeysym("Num_Lock"));
  unsigned mask = 0;
  if (XModifierKeymap* map = XGetModifierMapping(display)) {
    for (int modifier = 0; modifier < 8; ++modifier) {
      for (int k = 0; k < map->max_keypermod; ++k) {
        if (num_lock != 0 && map->modifiermap[modifier * map->max_keypermod + k] == num_lock) {
          mask = 1u << modifier;
        }
      }
    }
    XFreeModifiermap(map);
  }
  return mask ? mask : Mod2Mask;
}

// Watches the connection for events while the owner's loop sleeps on its
// own window's connection. It only polls the socket and never calls Xlib,
// so the connection stays one thread's.
class ConnectionWatch {
 public:
  ConnectionWatch(int connection, std::function<void()> wake) : wake_(std::move(wake)) {
    if (pipe2(stop_, O_CLOEXEC) != 0) return;
    thread_ = std::thread([this, connection] { run(connection); });
  }
  ~ConnectionWatch() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    looked_.notify_one();
    if (thread_.joinable()) {
      const char byte = 0;
      (void)!write(stop_[1], &byte, 1);
      thread_.join();
    }
    for (int end : stop_) {
      if (end >= 0) close(end);
    }
  }
  ConnectionWatch(const ConnectionWatch&) = delete;
  ConnectionWatch& operator=(const ConnectionWatch&) = delete;

  // The owner has read what was waiting: the next event wakes it again.
  void looked() {
    {
      std::lock_guard lock(mutex_);
      armed_ = true;
    }
    looked_.notify_one();
  }

 private:
  void run(int connection) {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        looked_.wait(lock, [this] { return armed_ || stopping_; });
        if (stopping_) return;
      }
      pollfd watched[2] = {{connection, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(watched, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (watched[1].revents != 0) return;
      if (watched[0].revents != 0) {
        {
          std::lock_guard lock(mutex_);
          armed_ = false;
        }
        wake_();
      }
    }
  }

  std::function<void()> wake_;
  int stop_[2] = {-1, -1};
  std::mutex mutex_;
  std::condition_variable looked_;
  bool armed_ = true;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

struct GlobalHotkeys::Impl {
  Display* display = nullptr;
  Window root = 0;
  unsigned num_lock = Mod2Mask;
  std::map<int, Grab> grabs;
  std::unique_ptr<ConnectionWatch> watch;  // ends before the connection closes

  // The lock keys must not matter: one grab per combination of them.
  std::array<unsigned, 4> lock_variants() const {
    return {0u, static_cast<unsigned>(LockMask), num_lock, LockMask | num_lock};
  }
  void ungrab(const Grab& grab) {
    for (unsigned extra : lock_variants()) XUngrabKey(display, grab.keycode, grab.modifiers | extra, root);
  }
  ~Impl() {
    watch.reset();
    if (!display) return;
    for (const auto& [id, grab] : grabs) ungrab(grab);
    XCloseDisplay(display);
  }
};

Result<std::unique_ptr<GlobalHotkeys>> GlobalHotkeys::open(std::function<void()> wake) {
  auto impl = std::make_unique<Impl>();
  impl->display = XOpenDisplay(nullptr);
  if (!impl->display) return fail(Error("Keine Verbindung zum X-Server (DISPLAY)"));
  impl->root = DefaultRootWindow(impl->display);
  impl->num_lock = num_lock_mask(impl->display);
  // A held key then repeats as presses without releases in between, so one
  // hold counts once.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(impl->display, True, &supported);
  if (wake) impl->watch = std::make_unique<ConnectionWatch>(ConnectionNumber(impl->display), std::move(wake));
  return std::unique_ptr<GlobalHotkeys>(new GlobalHotkeys(std::move(impl)));
}

GlobalHotkeys::GlobalHotkeys(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlobalHotkeys::~GlobalHotkeys() = default;

Result<HotkeyBinding> GlobalHotkeys::bind(int id, const HotkeyChord& chord) {
  unbind(id);
  Impl& s = *impl_;
  const KeySym keysym = XStringToKeysym(chord.key.c_str());
  const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(s.display, keysym);
  if (keycode == 0) return fail(Error("Die Taste " + chord.key + " gibt es hier nicht"));
  Grab grab;
  grab.keycode = keycode;
  if (chord.ctrl) grab.modifiers |= ControlMask;
  if (chord.alt) grab.modifiers |= Mod1Mask;
  if (chord.shift) grab.modifiers |= ShiftMask;
  if (chord.super) grab.modifiers |= Mod4Mask;

  XSync(s.display, False);  // earlier errors are not this grab's
  watched_display = s.display;
  access_refused = false;
  other_error = 0;
  XErrorHandler previous = XSetErrorHandler(note_error);
  for (unsigned extra : s.lock_variants()) {
    XGrabKey(s.display, keycode, grab.modifiers | extra, s.root, False, GrabModeAsync, GrabModeAsync);
  }
  XSync(s.display, False);
  XSetErrorHandler(previous);
  watched_display = nullptr;

  if (access_refused || other_error != 0) {
    // Releases the variants that were granted.
    XSetErrorHandler(note_error);
    s.ungrab(grab);
    XSync(s.display, False);
    XSetErrorHandler(previous);
    if (access_refused) return HotkeyBinding::taken;
    return fail(Error("Der X-Server lehnt das Tastenkürzel ab (Fehler " + std::to_string(other_error) + ")"));
  }
  s.grabs[id] = grab;
  return HotkeyBinding::active;
}

void GlobalHotkeys::unbind(int id) {
  auto it = impl_->grabs.find(id);
  if (it == impl_->grabs.end()) return;
  impl_->ungrab(it->second);
  // Done when this returns: another program may take the keys at once.
  XSync(impl_->display, False);
  impl_->grabs.erase(it);
}

std::vector<int> GlobalHotkeys::take_presses() {
  Impl& s = *impl_;
  std::vector<int> pressed;
  const unsigned ignored = LockMask | s.num_lock;
  while (XPending(s.display) > 0) {
    XEvent event;
    XNextEvent(s.display, &event);
    if (event.type != KeyPress && event.type != KeyRelease) continue;
    const XKeyEvent& key = event.xkey;
    for (auto& [id, grab] : s.grabs) {
      if (key.keycode != grab.keycode) continue;
      if (event.type == KeyRelease) {
        grab.down = false;
      } else if ((key.state & ~ignored) == grab.modifiers && !grab.down) {
        grab.down = true;
        pressed.push_back(id);
      }
    }
  }
  if (s.watch) s.watch->looked();
  return pressed;
}

void* GlobalHotkeys::native_handle() const { return impl_->display; }

}  // namespace ravelo::platform
