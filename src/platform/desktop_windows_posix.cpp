// Before Xlib, which defines "Status" as a macro.
#include "platform/desktop_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>
#include <optional>

namespace ravelo::platform {
namespace {

struct DisplayCloser {
  void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct XFreer {
  void operator()(void* p) const {
    if (p) XFree(p);
  }
};

// The null name makes Xlib use $DISPLAY. Each caller gets its own connection, which closes when
// the pointer goes out of scope.
Result<DisplayPtr> open_display() {
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return fail(Error("X-Display kann nicht geöffnet werden"));
  return display;
}

// A window property as a list of items of `type` (nothing when absent).
template <class Item>
std::optional<std::vector<Item>> property(Display* d, Window w, const char* name, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // True asks only for an atom that already exists. No window can carry a property whose name was
  // never interned, so None means absent.
  const Atom atom = XInternAtom(d, name, True);
  if (atom == None) return std::nullopt;
  if (XGetWindowProperty(d, w, atom, 0, 1 << 20, False, type, &actual, &format, &count, &after,
                         &data) != Success) {
    return std::nullopt;
  }
  // Owned before the checks, so that each return below frees the buffer.
  std::unique_ptr<unsigned char, XFreer> owned(data);
  if (actual != type || data == nullptr) return std::nullopt;
  // Xlib delivers 32-bit items as an array of C longs, 8 bytes each on 64-bit Linux. Window is an
  // unsigned long too, so the ids can be read in place.
  const Item* items = reinterpret_cast<const Item*>(data);
  return std::vector<Item>(items, items + count);
}

// The UTF-8 name wins; the older WM_NAME counts only when that is missing or empty. An empty
// result makes list_top_level_windows skip the window.
std::string title_of(Display* d, Window w) {
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  if (auto name = property<char>(d, w, "_NET_WM_NAME", utf8); name && !name->empty()) {
    return std::string(name->begin(), name->end());
  }
  char* legacy = nullptr;
  if (XFetchName(d, w, &legacy) && legacy) {
    std::string text(legacy);
    XFree(legacy);
    return text;
  }
  return {};
}

std::optional<ScreenRect> place_of(Display* d, Window w) {
  XWindowAttributes attributes;
  // A window that is unmapped, or has an unmapped ancestor, is not viewable and has no place.
  if (!XGetWindowAttributes(d, w, &attributes) || attributes.map_state != IsViewable) {
    return std::nullopt;
  }
  int x = 0, y = 0;
  Window child = None;
  // The attributes give a position relative to the parent, which may be a window manager's frame,
  // so the window's own corner is translated to root coordinates. Without borders, a client at
  // 4,24 in a frame at 100,200 yields 104,224.
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return ScreenRect{x, y, attributes.width, attributes.height};
}

// Without a window manager the top-level windows are the root's children;
// under one that keeps no client list, the named window inside a frame.
std::vector<Window> root_children(Display* d) {
  Window root_return = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> out;
  if (!XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &count)) return out;
  std::unique_ptr<Window, XFreer> owned(children);
  for (unsigned int i = 0; i < count; ++i) out.push_back(children[i]);
  return out;
}

}  // namespace

Result<std::vector<TopLevelWindow>> list_top_level_windows() {
  auto display = open_display();
  if (!display) return fail(std::move(display.error()));
  Display* d = display->get();
  std::vector<Window> candidates;
  // A client list that is present but empty is still an answer; only an absent one leads to the
  // root's children.
  if (auto clients = property<Window>(d, DefaultRootWindow(d), "_NET_CLIENT_LIST", XA_WINDOW)) {
    candidates = std::move(*clients);
  } else {
    candidates = root_children(d);
  }
  std::vector<TopLevelWindow> windows;
  for (const Window w : candidates) {
    std::string title = title_of(d, w);
    if (title.empty()) continue;
    if (auto rect = place_of(d, w)) windows.push_back({std::move(title), *rect});
  }
  return windows;
}

Result<ScreenRect> desktop_bounds() {
  auto display = open_display();
  if (!display) return fail(std::move(display.error()));
  Display* d = display->get();
  const int screen = DefaultScreen(d);
  return ScreenRect{0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)};
}

}  // namespace ravelo::platform
