#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/console_events.h"

namespace ravelo::platform {
namespace {

std::atomic<bool> requested{false};
std::atomic<void (*)()> wake_main_loop{nullptr};
std::mutex handled_mutex;
std::condition_variable handled_changed;
bool handled = false;

// Asks the main loop to end and holds the system's end back until it did.
void request_and_wait() {
  requested = true;
  if (auto wake = wake_main_loop.load()) wake();
  std::unique_lock lock(handled_mutex);
  handled_changed.wait_for(lock, console_end_wait_limit, [] { return handled; });
}

// Runs on a thread the system starts for the event. Returning ends the
// process for a close, logoff or shutdown; for Ctrl+C and Ctrl+Break the
// main loop ends it by itself once the recording is saved.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      request_and_wait();
      return TRUE;
    default:
      return FALSE;
  }
}

// A program with windows (and the GUI program has no console at all) hears
// of a logoff or shutdown as WM_ENDSESSION to its top-level windows; once
// each has returned, the session may end the process. The GLFW window's
// thread runs the main loop, so a hidden window on a thread of its own takes
// the message and waits there.
LRESULT CALLBACK on_session_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ENDSESSION && wparam != FALSE) {
    request_and_wait();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void watch_session_end() {
  std::thread([] {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = on_session_message;
    window_class.hInstance = instance;
    window_class.lpszClassName = L"RaveloSessionEnd";
    if (RegisterClassW(&window_class) == 0) return;
    // Top-level (a message-only window hears no session end), never shown.
    if (CreateWindowExW(0, window_class.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                        instance, nullptr) == nullptr) {
      return;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }).detach();
}

}  // namespace

void watch_console_end(void (*wake)()) {
  wake_main_loop = wake;
  static const bool installed = [] {
    watch_session_end();
    return SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
  }();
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
