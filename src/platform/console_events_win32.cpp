#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/console_events.h"

namespace ravelo::platform {
namespace {

std::atomic<bool> requested{false};
std::atomic<void (*)()> wake_main_loop{nullptr};
std::mutex handled_mutex;
std::condition_variable handled_changed;
bool handled = false;

// Runs on a thread the system starts for the event. Returning ends the
// process for a close, logoff or shutdown; for Ctrl+C and Ctrl+Break the
// main loop ends it by itself once the recording is saved.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      requested = true;
      if (auto wake = wake_main_loop.load()) wake();
      std::unique_lock lock(handled_mutex);
      handled_changed.wait_for(lock, console_end_wait_limit, [] { return handled; });
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

void watch_console_end(void (*wake)()) {
  wake_main_loop = wake;
  static const bool installed = SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
  (void)installed;
}

bool console_end_requested() { return requested; }

void console_end_handled() {
  {
    std::lock_guard lock(handled_mutex);
    handled = true;
  }
  handled_changed.notify_all();
}

}  // namespace ravelo::platform
