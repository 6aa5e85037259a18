#pragma once

// Shared by the Win32 process sources of this folder only.
#include <string>
#include <string_view>

#include "platform/error.h"

namespace ravelo::platform::win32 {

// The file a program text leads to, as find_program finds it, in the form
// CreateProcessW takes.
Result<std::wstring> resolve_program(std::string_view program);

}  // namespace ravelo::platform::win32
