// A full-screen moving picture that carries its frame number as a barcode,
// drawn at a fixed rate; optionally it flashes white at given instants and
// plays a beep into a PulseAudio sink at the same instants.
//
//   test_picture [--fps N] [--seconds S] [--flash-at T1,T2,...]
//                [--beep-sink SINK] [--ready FILE]
//
// The frame number is the count of frame periods since the start, so a
// frame the program draws late carries the number of its time, and the
// numbers in a recording tell which screen instants it caught. Instants of
// --flash-at are seconds after the first frame; each flash and beep lasts
// 0.1 s. Ends after S seconds, or at SIGTERM / SIGINT.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "barcode.h"

namespace {

using ravelo::tools::Cell;

std::atomic<bool> stop_requested{false};
void request_stop(int) { stop_requested = true; }

constexpr double flash_seconds = 0.1;
constexpr int scroll_step = 8;     // pixels per frame
constexpr int pattern_extra = 256;  // the pattern repeats after this many pixels

struct Options {
  double fps = 60;
  double seconds = 0;  // 0: until stopped
  std::vector<double> flashes;
  std::string beep_sink;
  std::string ready_file;
};

double monotonic_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void sleep_until(double when) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(when);
  ts.tv_nsec = static_cast<long>((when - static_cast<double>(ts.tv_sec)) * 1e9);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR && !stop_requested) {
  }
}

bool in_flash(const std::vector<double>& flashes, double t) {
  for (double f : flashes) {
    if (t >= f && t < f + flash_seconds) return true;
  }
  return false;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (value == nullptr) {
      std::fprintf(stderr, "test_picture: %s needs a value\n", arg.c_str());
      std::exit(2);
    }
    ++i;
    if (arg == "--fps") {
      o.fps = std::atof(value);
    } else if (arg == "--seconds") {
      o.seconds = std::atof(value);
    } else if (arg == "--flash-at") {
      std::string list = value;
      for (std::size_t pos = 0; pos <= list.size();) {
        const std::size_t comma = std::min(list.find(',', pos), list.size());
        o.flashes.push_back(std::atof(list.substr(pos, comma - pos).c_str()));
        pos = comma + 1;
      }
    } else if (arg == "--beep-sink") {
      o.beep_sink = value;
    } else if (arg == "--ready") {
      o.ready_file = value;
    } else {
      std::fprintf(stderr, "test_picture: unknown option %s\n", arg.c_str());
      std::exit(2);
    }
  }
  if (!(o.fps > 0)) {
    std::fprintf(stderr, "test_picture: --fps must be positive\n");
    std::exit(2);
  }
  return o;
}

// Writes 5 ms pieces through a low-latency stream; each piece carries the
// beep when the moment it will be heard (now plus the stream's latency)
// falls into a flash.
void play_beeps(const Options& o, double start) {
  const pa_sample_spec spec{PA_SAMPLE_S16LE, 48000, 1};
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = 48000 * 2 / 50;  // 20 ms
  attr.prebuf = static_cast<std::uint32_t>(-1);
  attr.minreq = 48000 * 2 / 200;
  attr.fragsize = static_cast<std::uint32_t>(-1);
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "ravelo-test-picture", PA_STREAM_PLAYBACK, o.beep_sink.c_str(),
                                    "beeps", &spec, nullptr, &attr, &error);
  if (stream == nullptr) {
    std::fprintf(stderr, "test_picture: no sound stream: %s\n", pa_strerror(error));
    std::exit(1);
  }
  std::vector<std::int16_t> piece(240);
  double phase = 0;
  while (!stop_requested) {
    const pa_usec_t latency = pa_simple_get_latency(stream, &error);
    const double heard = monotonic_seconds() + static_cast<double>(latency) * 1e-6 - start;
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const double t = heard + static_cast<double>(i) / spec.rate;
      phase += 2 * M_PI * 1000.0 / spec.rate;
      piece[i] = in_flash(o.flashes, t) ? static_cast<std::int16_t>(16000 * std::sin(phase)) : 0;
    }
    if (pa_simple_write(stream, piece.data(), piece.size() * sizeof piece[0], &error) < 0) {
      std::fprintf(stderr, "test_picture: sound write failed: %s\n", pa_strerror(error));
      break;
    }
  }
  pa_simple_free(stream);
}

unsigned long rgb(unsigned r, unsigned g, unsigned b) { return (r << 16) | (g << 8) | b; }

// Blocks of colour in a pseudo-random pattern: enough detail that the
// encoder has real work, wider than the screen so it can scroll.
Pixmap make_pattern(Display* d, Window w, GC gc, int width, int height, int depth) {
  Pixmap p = XCreatePixmap(d, w, static_cast<unsigned>(width + pattern_extra), static_cast<unsigned>(height),
                           static_cast<unsigned>(depth));
  std::uint32_t seed = 12345;
  for (int y = 0; y < height; y += 16) {
    for (int x = 0; x < width + pattern_extra; x += 16) {
      // The pattern repeats every pattern_extra pixels, so scrolling wraps.
      const int px = x % pattern_extra;
      seed = static_cast<std::uint32_t>(px * 73856093) ^ static_cast<std::uint32_t>(y * 19349663);
      seed = seed * 1103515245u + 12345u;
      // Keep the picture well below white, so a flash stands out.
      XSetForeground(d, gc, rgb(seed >> 24 & 0xBF, seed >> 16 & 0xBF, seed >> 8 & 0xBF));
      XFillRectangle(d, p, gc, x, y, 16, 16);
    }
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  std::signal(SIGTERM, request_stop);
  std::signal(SIGINT, request_stop);

  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "test_picture: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(d);
  const int width = DisplayWidth(d, screen);
  const int height = DisplayHeight(d, screen);
  const int depth = DefaultDepth(d, screen);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(d, screen);
  const Window w = XCreateWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(d, w);
  const GC gc = XCreateGC(d, w, 0, nullptr);
  const int band = ravelo::tools::band_height(height);
  const Pixmap pattern = make_pattern(d, w, gc, width, height - band, depth);
  XSync(d, False);

  const double start = monotonic_seconds();
  // The start on CLOCK_MONOTONIC, for a listener that checks the beeps.
  std::printf("start %.6f\n", start);
  std::fflush(stdout);
  std::thread beeps;
  if (!o.beep_sink.empty()) beeps = std::thread(play_beeps, std::cref(o), start);

  long drawn = 0;
  long late = 0;
  long frame = 0;
  bool ready = false;
  std::vector<XRectangle> rects;
  while (!stop_requested) {
    const double t = static_cast<double>(frame) / o.fps;
    if (o.seconds > 0 && t >= o.seconds) break;
    // One frame is one run of requests under a server grab, so a screen
    // grab between them never sees half a frame (a new picture with the old
    // number).
    XGrabServer(d);
    const int offset = static_cast<int>((frame * scroll_step) % pattern_extra);
    if (in_flash(o.flashes, t)) {
      XSetForeground(d, gc, WhitePixel(d, screen));
      XFillRectangle(d, w, gc, 0, band, static_cast<unsigned>(width), static_cast<unsigned>(height - band));
    } else {
      XCopyArea(d, pattern, w, gc, offset, 0, static_cast<unsigned>(width), static_cast<unsigned>(height - band), 0,
                band);
    }
    XSetForeground(d, gc, BlackPixel(d, screen));
    XFillRectangle(d, w, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(band));
    rects.clear();
    for (const Cell& c : ravelo::tools::white_cells(width, height, static_cast<std::uint32_t>(frame))) {
      rects.push_back({static_cast<short>(c.x), static_cast<short>(c.y), static_cast<unsigned short>(c.width),
                       static_cast<unsigned short>(c.height)});
    }
    XSetForeground(d, gc, WhitePixel(d, screen));
    XFillRectangles(d, w, gc, rects.data(), static_cast<int>(rects.size()));
    XUngrabServer(d);
    XSync(d, False);
    ++drawn;
    if (!ready && !o.ready_file.empty()) {
      std::ofstream(o.ready_file) << width << "x" << height << "\n";
      ready = true;
    }
    // The next frame is the one whose time comes next; a late program
    // skips numbers rather than falling behind the clock.
    const long next = static_cast<long>(std::floor((monotonic_seconds() - start) * o.fps)) + 1;
    if (next > frame + 1) late += next - frame - 1;
    frame = next;
    sleep_until(start + static_cast<double>(frame) / o.fps);
  }
  stop_requested = true;
  if (beeps.joinable()) beeps.join();
  std::fprintf(stderr, "test_picture: %ld frames drawn, %ld skipped for being late\n", drawn, late);
  XFreePixmap(d, pattern);
  XFreeGC(d, gc);
  XCloseDisplay(d);
  return 0;
}
