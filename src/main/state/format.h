#pragma once

#include <cstdint>
#include <string>

namespace ravelo {

// "HH:MM:SS"; the hours are not wrapped and may have more than two digits.
std::string format_elapsed(std::uint64_t seconds);

// "N.N KiB" up to 1048575 bytes, "N.N MiB" above; one decimal, an exact
// tie goes to the even digit.
std::string format_size(std::uint64_t bytes);

}  // namespace ravelo
