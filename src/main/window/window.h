#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/state/capture_summary.h"
#include "main/toolkit/frame_input.h"
#include "main/toolkit/text_atlas.h"
#include "main/toolkit/text_styles.h"
#include "platform/error.h"

struct GLFWwindow;

namespace ravelo {

// Sizes in logical points; the window multiplies them by the monitor's
// content scale.
struct WindowOptions {
  const char* title = "";
  float width = 0;
  float height = 0;
  float min_width = 0;
  float min_height = 0;
};

// The one native window: GLFW with an OpenGL context, Dear ImGui on top of
// it, and the keyboard events collected between two frames.
class Window {
 public:
  // Fails with GLFW's description when no window or context can be made.
  static Result<std::unique_ptr<Window>> open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool close_requested() const;
  void set_title(const std::string& title);
  // The key events since the previous call.
  FrameInput take_input();
  // Builds the glyph atlas anew first when the last frames showed
  // characters it lacks.
  void begin_frame();
  void end_frame();
  // Sleeps until an event arrives or `timeout` has passed (nothing: until
  // an event); not at all when the glyph atlas waits to take in new
  // characters. True when an event (or the atlas) ended the wait.
  bool wait(std::optional<std::chrono::milliseconds> timeout);
  // Ends a wait from any thread (an empty event).
  static void wake();
  // The size of the whole desktop (all monitors), in pixels, as a screen
  // grabber sees it; 0 x 0 when no monitor is known.
  static std::pair<std::uint32_t, std::uint32_t> desktop_size();

  const TextStyles& text_styles() const { return atlas_->styles(); }
  // The connected monitors with their places and sizes in physical pixels.
  std::vector<MonitorInfo> monitors() const;

 private:
  Window() = default;
  static void on_key(GLFWwindow* window, int key, int scancode, int action, int mods);
  static void on_refresh(GLFWwindow* window);

  GLFWwindow* window_ = nullptr;
  void (*next_key_callback_)(GLFWwindow*, int, int, int, int) = nullptr;
  bool imgui_started_ = false;
  bool glfw_backend_started_ = false;
  bool renderer_started_ = false;
  std::vector<KeyEvent> key_events_;
  std::unique_ptr<TextAtlas> atlas_;
  std::optional<std::uint64_t> shown_;  // the frame on screen; none: it must be rendered
};

}  // namespace ravelo
