#pragma once

// The one compile-time platform question the portable code may ask, so that
// capture backends and tests choose by value instead of by #ifdef.
namespace ravelo::platform {

#ifdef _WIN32
inline constexpr bool is_windows = true;
inline constexpr const char* executable_suffix = ".exe";
#else
inline constexpr bool is_windows = false;
inline constexpr const char* executable_suffix = "";
#endif

}  // namespace ravelo::platform
