#pragma once

#include <string>
#include <string_view>

namespace ravelo {

// The JSON parser turns a whole document away for one number beyond the
// range of a double (1e400), though such a number may sit in a member that
// is skipped anyway. This copy of `document` has each such number replaced
// by `null`, which may stand wherever a number stands and is no more usable
// as a setting; everything else, strings included, is copied unchanged.
std::string overflowing_numbers_as_null(std::string_view document);

}  // namespace ravelo
