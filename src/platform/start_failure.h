#pragma once

#include <string_view>

namespace ravelo::platform {

// Tells the user why the program could not start. `line` (one line, e.g.
// "Error: …") goes to the standard error stream. On Windows the shipped
// program has no console of its own: the line then goes to the console it
// was started from, if any, and always into a message box titled `title`
// (which returns once the user closes it).
void report_start_failure(std::string_view title, std::string_view line);

}  // namespace ravelo::platform
