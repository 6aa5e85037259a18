#pragma once

#include <functional>

#include "platform/error.h"

namespace ravelo {

// Runs `body` on a new detached thread. The session start takes it as a
// parameter so a failing thread creation can be exercised.
using ThreadStarter = std::function<Status(std::function<void()> body)>;
Status start_detached_thread(std::function<void()> body);

}  // namespace ravelo
