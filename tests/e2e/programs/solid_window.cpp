// A top-level X window of one solid colour at a given place, for the
// capture tests: solid_window TITLE X Y WIDTH HEIGHT RRGGBB. Runs until it
// is killed. The X server paints the background, so no drawing is needed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: solid_window TITLE X Y WIDTH HEIGHT RRGGBB\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
  const auto width = static_cast<unsigned>(std::atoi(argv[4]));
  const auto height = static_cast<unsigned>(std::atoi(argv[5]));
  const unsigned long colour = std::strtoul(argv[6], nullptr, 16);  // TrueColor: 0xRRGGBB
  const Window root = DefaultRootWindow(display);
  const Window window =
      XCreateSimpleWindow(display, root, x, y, width, height, 0, colour, colour);
  XStoreName(display, window, argv[1]);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                  PropModeReplace, reinterpret_cast<unsigned char*>(argv[1]),
                  static_cast<int>(std::strlen(argv[1])));
  // Keep the place asked for, also where a window manager would move it.
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = x;
  hints.y = y;
  hints.width = static_cast<int>(width);
  hints.height = static_cast<int>(height);
  XSetWMNormalHints(display, window, &hints);
  XMapWindow(display, window);
  XFlush(display);
  std::printf("%lu\n", window);
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
  }
}
