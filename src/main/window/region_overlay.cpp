/*
 * Shows a translucent window over the desktop and runs an event loop of its own until a drag
 * finishes, is cancelled or the window is closed. The GLFW callbacks feed mouse and key events
 * into one RegionDrag, reached through the window's user pointer, and the loop redraws from that
 * same object. The drag lives on the stack of pick_region, which destroys the window before it
 * returns.
 */
#include "main/window/region_overlay.h"

#include <GLFW/glfw3.h>

#include "main/toolkit/region_drag.h"

namespace ravelo {
namespace {

// Needs the user pointer to be set, so pick_region sets it before it installs the callbacks.
RegionDrag& drag_of(GLFWwindow* window) {
  return *static_cast<RegionDrag*>(glfwGetWindowUserPointer(window));
}

void on_button(GLFWwindow* window, int button, int action, int) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  double x = 0, y = 0;
  glfwGetCursorPos(window, &x, &y);
  if (action == GLFW_PRESS) drag_of(window).press(x, y);
  if (action == GLFW_RELEASE) drag_of(window).release(x, y);
}

void on_cursor(GLFWwindow* window, double x, double y) { drag_of(window).move(x, y); }

void on_key(GLFWwindow* window, int key, int, int action, int) {
  if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) drag_of(window).cancel();
}

void fill(float x0, float y0, float x1, float y1) {
  glBegin(GL_QUADS);
  glVertex2f(x0, y0);
  glVertex2f(x1, y0);
  glVertex2f(x1, y1);
  glVertex2f(x0, y1);
  glEnd();
}

void draw(GLFWwindow* window, const RegionDrag& drag) {
  int width = 0, height = 0;
  glfwGetFramebufferSize(window, &width, &height);
  int window_width = 1, window_height = 1;
  glfwGetWindowSize(window, &window_width, &window_height);
  // The viewport takes framebuffer pixels, the projection below window units, in which GLFW
  // reports the cursor. With a framebuffer 1600 wide for a window of 800, the rectangle still
  // follows the pointer.
  glViewport(0, 0, width, height);
  glClearColor(0.0f, 0.0f, 0.0f, 0.35f);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, window_width, window_height, 0, -1, 1);  // window pixels, y down
  if (auto r = drag.current()) {
    const auto x0 = static_cast<float>(r->x), y0 = static_cast<float>(r->y);
    const auto x1 = x0 + static_cast<float>(r->width), y1 = y0 + static_cast<float>(r->height);
    glColor4f(0.3f, 0.6f, 1.0f, 0.25f);
    fill(x0, y0, x1, y1);
    glColor4f(0.3f, 0.6f, 1.0f, 1.0f);
    // The border is four strips inside the edges: for y0 = 100 and y1 = 300 the top one covers 100
    // to 102, the bottom one 298 to 300.
    fill(x0, y0, x1, y0 + 2);
    fill(x0, y1 - 2, x1, y1);
    fill(x0, y0, x0 + 2, y1);
    fill(x1 - 2, y0, x1, y1);
  }
  glfwSwapBuffers(window);
}

}  // namespace

std::optional<ScreenRect> pick_region(const ScreenRect& desktop) {
  GLFWwindow* previous = glfwGetCurrentContext();
  glfwDefaultWindowHints();  // a plain context with the fixed-function pipeline
  glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
  glfwWindowHint(GLFW_FLOATING, GLFW_TRUE);
  glfwWindowHint(GLFW_TRANSPARENT_FRAMEBUFFER, GLFW_TRUE);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  GLFWwindow* overlay =
      glfwCreateWindow(desktop.width, desktop.height, "Ravelo – Region", nullptr, nullptr);
  // Hints are global and outlast the call, so without this the next window would be undecorated
  // and hidden too.
  glfwDefaultWindowHints();
  if (!overlay) {
    glfwMakeContextCurrent(previous);
    return std::nullopt;
  }
  RegionDrag drag(desktop.x, desktop.y);
  glfwSetWindowUserPointer(overlay, &drag);
  glfwSetMouseButtonCallback(overlay, on_button);
  glfwSetCursorPosCallback(overlay, on_cursor);
  glfwSetKeyCallback(overlay, on_key);
  glfwSetWindowPos(overlay, desktop.x, desktop.y);
  glfwMakeContextCurrent(overlay);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glfwShowWindow(overlay);
  glfwFocusWindow(overlay);
  GLFWcursor* crosshair = glfwCreateStandardCursor(GLFW_CROSSHAIR_CURSOR);
  glfwSetCursor(overlay, crosshair);
  while (!drag.finished() && !glfwWindowShouldClose(overlay)) {
    draw(overlay, drag);
    // The timeout redraws the overlay at least about every 50 ms, even without events.
    glfwWaitEventsTimeout(0.05);
  }
  const std::optional<ScreenRect> result = drag.result();
  glfwDestroyWindow(overlay);
  if (crosshair) glfwDestroyCursor(crosshair);
  // The overlay's context went with its window, so none is current here.
  glfwMakeContextCurrent(previous);
  return result;
}

}  // namespace ravelo
