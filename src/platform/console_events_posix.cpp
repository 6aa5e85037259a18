/*
 * Does nothing on this platform: the wake callback is dropped, never called.
 */
#include "platform/console_events.h"

namespace ravelo::platform {

void watch_console_end(void (*)()) {}
bool console_end_requested() { return false; }
void console_end_handled() {}

}  // namespace ravelo::platform
