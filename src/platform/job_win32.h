#pragma once

// Job objects for the Win32 process sources of this folder only.
#include <windows.h>

#include "platform/win32_support.h"

namespace ravelo::platform::win32 {

// A job that ends its processes when its last handle closes; null when the
// system gives none.
Handle kill_on_close_job();

// One such job for every child that must not outlive us. Its handle is
// never closed: the system closes it when this process ends, however it
// ends, and then ends the children. Null when no job could be made.
HANDLE parent_lifetime_job();

}  // namespace ravelo::platform::win32
