#pragma once

#include <string>
#include <string_view>

#include "platform/error.h"

namespace ravelo::platform {

// Where a program text leads: the file that spawn would start. A bare name
// is looked for in the folder of this executable first, then in the
// platform's search path (never in the current folder).
Result<std::string> find_program(std::string_view program);

}  // namespace ravelo::platform
