# The GUI toolkit: Dear ImGui 1.86 with its GLFW and OpenGL3 backends, GLFW
# and OpenGL. Consumers link `ravelo_toolkit` and include <imgui.h>,
# <imgui_stdlib.h>, <imgui_impl_glfw.h>, <imgui_impl_opengl3.h> and
# <GLFW/glfw3.h>.
if(TARGET ravelo_toolkit)
  return()
endif()

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/toolkit_windows.cmake)
  return()
endif()

# Debian's libimgui-dev: one static libimgui.a that already holds the
# backends and imgui_stdlib; it needs libstb for the font rasteriser.
find_package(PkgConfig REQUIRED)
pkg_check_modules(RAVELO_IMGUI REQUIRED imgui)
find_package(glfw3 3.3 REQUIRED)
find_package(OpenGL REQUIRED)

find_path(RAVELO_IMGUI_BACKENDS imgui_impl_glfw.h
  HINTS ${RAVELO_IMGUI_INCLUDE_DIRS} PATH_SUFFIXES backends REQUIRED)
# The static archives, so the program needs no libstb at run time.
find_library(RAVELO_IMGUI_LIBRARY NAMES libimgui.a imgui
  HINTS ${RAVELO_IMGUI_LIBRARY_DIRS} REQUIRED)
find_library(RAVELO_STB_LIBRARY NAMES libstb.a stb
  HINTS ${RAVELO_IMGUI_LIBRARY_DIRS} REQUIRED)

add_library(ravelo_toolkit INTERFACE)
target_include_directories(ravelo_toolkit SYSTEM INTERFACE
  ${RAVELO_IMGUI_INCLUDE_DIRS} ${RAVELO_IMGUI_BACKENDS})
target_link_libraries(ravelo_toolkit INTERFACE
  ${RAVELO_IMGUI_LIBRARY} ${RAVELO_STB_LIBRARY} glfw OpenGL::GL ${CMAKE_DL_LIBS} m)
