#include "main/window/window.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "main/toolkit/frame_fingerprint.h"
#include "main/toolkit/keyboard_navigation.h"
#include "main/window/window_icon.h"
#include "platform/this_process.h"

namespace ravelo {
namespace {

Error glfw_error(const char* fallback) {
  const char* description = nullptr;
  glfwGetError(&description);
  std::string text = description && *description ? description : fallback;
  // The failure is reported as one line; system messages end in line breaks.
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  text.erase(text.find_last_not_of(' ') + 1);
  return Error(text.empty() ? std::string(fallback) : std::move(text));
}

int scaled(float logical, float scale) { return static_cast<int>(std::lround(logical * scale)); }

float primary_monitor_scale() {
  float x = 1.0f, y = 1.0f;
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) glfwGetMonitorContentScale(monitor, &x, &y);
  return x > 0.0f ? x : 1.0f;
}

// A software OpenGL (Mesa's llvmpipe, as in a virtual machine or a remote
// session) spreads every frame over one thread per core. For a window this
// small one thread costs about a third less CPU (measured under Xvfb). Mesa
// reads the setting when the window's screen is made; it goes again at once,
// so a player started from the window keeps its threads. A user's own
// setting stands.
class OneRasterThread {
 public:
  OneRasterThread() : set_(!platform::get_env(name)) {
    if (set_) platform::set_env(name, "0");
  }
  ~OneRasterThread() {
    if (set_) platform::unset_env(name);
  }
  OneRasterThread(const OneRasterThread&) = delete;
  OneRasterThread& operator=(const OneRasterThread&) = delete;

 private:
  static constexpr const char* name = "LP_NUM_THREADS";
  bool set_;
};

}  // namespace

Result<std::unique_ptr<Window>> Window::open(const WindowOptions& options) {
  const OneRasterThread one_raster_thread;
  glfwGetError(nullptr);
  if (!glfwInit()) return fail(glfw_error("GLFW could not be initialised"));
  std::unique_ptr<Window> self(new Window());

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, options.title);
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.title);
  float scale = primary_monitor_scale();
  self->window_ = glfwCreateWindow(scaled(options.width, scale), scaled(options.height, scale),
                                   options.title, nullptr, nullptr);
  if (!self->window_) return fail(glfw_error("The window could not be created"));
  set_window_icon(self->window_);

  // The window may sit on another monitor than the primary one.
  float window_scale_x = scale, window_scale_y = scale;
  glfwGetWindowContentScale(self->window_, &window_scale_x, &window_scale_y);
  if (window_scale_x > 0.0f && window_scale_x != scale) {
    scale = window_scale_x;
    glfwSetWindowSize(self->window_, scaled(options.width, scale), scaled(options.height, scale));
  }
  glfwSetWindowSizeLimits(self->window_, scaled(options.min_width, scale),
                          scaled(options.min_height, scale), GLFW_DONT_CARE, GLFW_DONT_CARE);
  glfwMakeContextCurrent(self->window_);
  glfwSwapInterval(1);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  self->imgui_started_ = true;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is kept between runs
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  ImGui::StyleColorsDark();
  ImGui::GetStyle().ScaleAllSizes(scale);
  self->atlas_ = std::make_unique<TextAtlas>(scale);

  self->glfw_backend_started_ = ImGui_ImplGlfw_InitForOpenGL(self->window_, true);
  self->renderer_started_ = ImGui_ImplOpenGL3_Init(nullptr);
  if (!self->glfw_backend_started_ || !self->renderer_started_) {
    return fail(Error("The OpenGL renderer could not be started"));
  }
  // After the toolkit's own callback is installed, so ours runs first and
  // hands every event on: the widgets see the same keys.
  glfwSetWindowUserPointer(self->window_, self.get());
  self->next_key_callback_ = glfwSetKeyCallback(self->window_, &Window::on_key);
  glfwSetWindowRefreshCallback(self->window_, &Window::on_refresh);

  glfwShowWindow(self->window_);
  return self;
}

Window::~Window() {
  if (renderer_started_) ImGui_ImplOpenGL3_Shutdown();
  if (glfw_backend_started_) ImGui_ImplGlfw_Shutdown();
  if (imgui_started_) ImGui::DestroyContext();
  if (window_) glfwDestroyWindow(window_);
  glfwTerminate();
}

void Window::on_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
  auto* self = static_cast<Window*>(glfwGetWindowUserPointer(window));
  if (self && (action == GLFW_PRESS || action == GLFW_REPEAT || action == GLFW_RELEASE)) {
    KeyEvent event;
    event.action = action == GLFW_PRESS    ? KeyAction::press
                   : action == GLFW_REPEAT ? KeyAction::repeat
                                           : KeyAction::release;
    event.r_position = key == GLFW_KEY_R;
    event.tab = key == GLFW_KEY_TAB;
    event.escape = key == GLFW_KEY_ESCAPE;
    // The event's own modifiers: a macro tool may release Ctrl before the
    // next frame, so the keyboard state at frame time would miss it.
    event.modifiers = {.ctrl = (mods & GLFW_MOD_CONTROL) != 0,
                       .shift = (mods & GLFW_MOD_SHIFT) != 0,
                       .alt = (mods & GLFW_MOD_ALT) != 0,
                       .super = (mods & GLFW_MOD_SUPER) != 0};
    // Keys without a printable name (and harmless lookup errors) give none.
    if (const char* name = glfwGetKeyName(key, scancode)) event.layout_name = name;
    glfwGetError(nullptr);
    self->key_events_.push_back(std::move(event));
  }
  if (self && self->next_key_callback_)
    self->next_key_callback_(window, key, scancode, action, mods);
}

void Window::on_refresh(GLFWwindow* window) {
  if (auto* self = static_cast<Window*>(glfwGetWindowUserPointer(window))) self->shown_.reset();
}

void Window::set_title(const std::string& title) { glfwSetWindowTitle(window_, title.c_str()); }

bool Window::close_requested() const { return glfwWindowShouldClose(window_) != 0; }

FrameInput Window::take_input() {
  FrameInput input;
  input.key_events.swap(key_events_);
  return input;
}

void Window::begin_frame() {
  if (atlas_->refresh()) {
    // The new atlas needs its texture; the old one's ID is gone with it.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    shown_.reset();  // the same texture name may hold other pixels now
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  prepare_keyboard_navigation(ImGui::GetIO());
  ImGui::NewFrame();
}

void Window::end_frame() {
  ImGui::Render();
  // Nothing to render for a window nobody sees, or for a frame that looks
  // like the one on screen (unless the system asked for a repaint).
  if (glfwGetWindowAttrib(window_, GLFW_ICONIFIED)) {
    shown_.reset();
    return;
  }
  const std::uint64_t fingerprint = frame_fingerprint(*ImGui::GetDrawData());
  if (shown_ == fingerprint) return;
  shown_ = fingerprint;
  int width = 0, height = 0;
  glfwGetFramebufferSize(window_, &width, &height);
  glViewport(0, 0, width, height);
  const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
  glClearColor(background.x, background.y, background.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  glfwSwapBuffers(window_);
}

std::vector<MonitorInfo> Window::monitors() const {
  int count = 0;
  GLFWmonitor** list = glfwGetMonitors(&count);
  std::vector<MonitorInfo> out;
  for (int i = 0; i < count; ++i) {
    int x = 0, y = 0;
    glfwGetMonitorPos(list[i], &x, &y);
    // The video mode is in pixels; the process is DPI aware on Windows.
    const GLFWvidmode* mode = glfwGetVideoMode(list[i]);
    if (mode) out.push_back({{x, y, mode->width, mode->height}});
  }
  return out;
}

bool Window::wait(std::optional<std::chrono::milliseconds> timeout) {
  if (atlas_->waiting()) {
    glfwPollEvents();
    return true;
  }
  if (!timeout) {
    glfwWaitEvents();
    return true;
  }
  // GLFW does not tell why the wait ended: one that ends clearly early had
  // an event.
  const double seconds = std::chrono::duration<double>(*timeout).count();
  const double start = glfwGetTime();
  glfwWaitEventsTimeout(seconds);
  return glfwGetTime() - start < seconds * 0.9;
}

std::pair<std::uint32_t, std::uint32_t> Window::desktop_size() {
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  int left = 0, top = 0, right = 0, bottom = 0;
  for (int i = 0; i < count; ++i) {
    const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
    if (mode == nullptr) continue;
    int x = 0, y = 0;
    glfwGetMonitorPos(monitors[i], &x, &y);
    if (i == 0) left = x, top = y, right = x, bottom = y;
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + mode->width);
    bottom = std::max(bottom, y + mode->height);
  }
  return {static_cast<std::uint32_t>(right - left), static_cast<std::uint32_t>(bottom - top)};
}

void Window::wake() { glfwPostEmptyEvent(); }

}  // namespace ravelo
