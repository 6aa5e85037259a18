#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ravelo::platform {

// Quotes one argument by the convention CommandLineToArgvW undoes: an
// argument that is empty or holds a blank or tab is enclosed in double
// quotes; a double quote is escaped with a backslash, and backslashes before a
// double quote (the closing one included) are doubled. Pure text, so it is
// tested on every platform.
std::string quote_windows_argument(std::string_view argument);

// The program followed by the quoted arguments, separated by blanks.
std::string windows_command_line(std::string_view program, std::span<const std::string> arguments);

}  // namespace ravelo::platform
