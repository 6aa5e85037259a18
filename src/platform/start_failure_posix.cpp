#include "platform/start_failure.h"

#include <string>

#include "platform/this_process.h"

namespace ravelo::platform {

void report_start_failure(std::string_view /*title*/, std::string_view line) {
  // Nothing else is left to tell the user if stderr is gone.
  (void)write_stderr(std::string(line) + "\n");
}

}  // namespace ravelo::platform
