#include "main/window/window_icon.h"

#include <GLFW/glfw3.h>

#include <vector>

namespace ravelo {

void set_window_icon(GLFWwindow* window) {
  std::vector<GLFWimage> images;
  for (const IconImage& icon : window_icon()) {
    // GLFW copies the pixels and never writes them.
    images.push_back({icon.width, icon.height, const_cast<unsigned char*>(icon.pixels)});
  }
  glfwSetWindowIcon(window, static_cast<int>(images.size()), images.data());
}

}  // namespace ravelo
