# nlohmann-json for the Windows cross build. The library is header-only and
# the same for every target, but Debian's package config points at
# /usr/include, which would put the Linux C headers in front of mingw's. This
# module offers the same target with an include folder that holds nothing but
# the nlohmann headers.
set(_ravelo_json_headers /usr/include/nlohmann)
set(_ravelo_json_root "${CMAKE_BINARY_DIR}/cross-headers/nlohmann_json")

if(EXISTS "${_ravelo_json_headers}/detail/abi_macros.hpp")
  file(STRINGS "${_ravelo_json_headers}/detail/abi_macros.hpp" _ravelo_json_version_lines
       REGEX "^#define NLOHMANN_JSON_VERSION_(MAJOR|MINOR|PATCH) ")
  foreach(_part MAJOR MINOR PATCH)
    string(REGEX REPLACE ".*#define NLOHMANN_JSON_VERSION_${_part} ([0-9]+).*" "\\1"
           _ravelo_json_${_part} "${_ravelo_json_version_lines}")
  endforeach()
  set(nlohmann_json_VERSION "${_ravelo_json_MAJOR}.${_ravelo_json_MINOR}.${_ravelo_json_PATCH}")
  file(MAKE_DIRECTORY "${_ravelo_json_root}")
  if(NOT EXISTS "${_ravelo_json_root}/nlohmann")
    file(CREATE_LINK "${_ravelo_json_headers}" "${_ravelo_json_root}/nlohmann" SYMBOLIC)
  endif()
  set(nlohmann_json_INCLUDE_DIR "${_ravelo_json_root}")
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(nlohmann_json
  REQUIRED_VARS nlohmann_json_INCLUDE_DIR
  VERSION_VAR nlohmann_json_VERSION)

if(nlohmann_json_FOUND AND NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${nlohmann_json_INCLUDE_DIR}")
endif()
