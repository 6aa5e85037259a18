# The GUI toolkit for the Windows build: GLFW and Dear ImGui compiled from
# Debian's source packages (scripts/fetch-windows-sources), linked statically
# into the program. Consumers link `ravelo_toolkit` and include <imgui.h>,
# <imgui_stdlib.h>, <imgui_impl_glfw.h>, <imgui_impl_opengl3.h> and
# <GLFW/glfw3.h>, exactly as with the Linux packages.

set(RAVELO_WINDOWS_SOURCES "${CMAKE_BINARY_DIR}/windows-sources" CACHE PATH
    "Folder with the unpacked imgui and glfw sources (scripts/fetch-windows-sources)")

set(_ravelo_imgui_dir "${RAVELO_WINDOWS_SOURCES}/imgui")
set(_ravelo_glfw_dir "${RAVELO_WINDOWS_SOURCES}/glfw")

if(NOT EXISTS "${_ravelo_imgui_dir}/imgui.h" OR NOT EXISTS "${_ravelo_glfw_dir}/CMakeLists.txt")
  get_filename_component(_ravelo_sources_parent "${RAVELO_WINDOWS_SOURCES}" DIRECTORY)
  get_filename_component(_ravelo_sources_name "${RAVELO_WINDOWS_SOURCES}" NAME)
  if(NOT _ravelo_sources_name STREQUAL "windows-sources")
    message(FATAL_ERROR "No imgui/glfw sources in ${RAVELO_WINDOWS_SOURCES}; "
                        "run scripts/fetch-windows-sources on its parent folder")
  endif()
  message(STATUS "Fetching the imgui and glfw sources into ${RAVELO_WINDOWS_SOURCES}")
  execute_process(
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/../scripts/fetch-windows-sources" "${_ravelo_sources_parent}"
    RESULT_VARIABLE _ravelo_fetch_result)
  if(NOT _ravelo_fetch_result EQUAL 0)
    message(FATAL_ERROR "scripts/fetch-windows-sources failed (${_ravelo_fetch_result})")
  endif()
endif()

# GLFW with its own build; SYSTEM keeps our warning flags off its headers.
set(GLFW_BUILD_EXAMPLES OFF CACHE BOOL "" FORCE)
set(GLFW_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(GLFW_BUILD_DOCS OFF CACHE BOOL "" FORCE)
set(GLFW_INSTALL OFF CACHE BOOL "" FORCE)
add_subdirectory("${_ravelo_glfw_dir}" "${CMAKE_BINARY_DIR}/glfw" EXCLUDE_FROM_ALL SYSTEM)

add_library(ravelo_toolkit STATIC
  "${_ravelo_imgui_dir}/imgui.cpp"
  "${_ravelo_imgui_dir}/imgui_draw.cpp"
  "${_ravelo_imgui_dir}/imgui_widgets.cpp"
  "${_ravelo_imgui_dir}/imgui_tables.cpp"
  "${_ravelo_imgui_dir}/misc/cpp/imgui_stdlib.cpp"
  "${_ravelo_imgui_dir}/backends/imgui_impl_glfw.cpp"
  "${_ravelo_imgui_dir}/backends/imgui_impl_opengl3.cpp"
)
target_include_directories(ravelo_toolkit SYSTEM PUBLIC
  "${_ravelo_imgui_dir}"
  "${_ravelo_imgui_dir}/misc/cpp"
  "${_ravelo_imgui_dir}/backends"
)
# Third-party code: its warnings are not ours to fix.
target_compile_options(ravelo_toolkit PRIVATE -w)
target_link_libraries(ravelo_toolkit PUBLIC glfw opengl32 gdi32 user32 shell32)
