#pragma once

#include <span>

struct GLFWwindow;

namespace ravelo {

// One size of the application icon: straight RGBA, rows top to bottom.
struct IconImage {
  int width;
  int height;
  const unsigned char* pixels;
};

// The icon rendered from packaging/ravelo.svg at build time, smallest first.
std::span<const IconImage> window_icon();

// Gives the window the application icon (title bar, task bar, Alt+Tab).
void set_window_icon(GLFWwindow* window);

}  // namespace ravelo
