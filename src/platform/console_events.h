#pragma once

#include <chrono>

// The console's and the session's requests to end this program. Windows
// sends them for Ctrl+C, Ctrl+Break, closing the console window (console
// events), logoff and shutdown (a console event for a console program,
// WM_ENDSESSION for one with windows, such as the shipped GUI program); left
// to the default, each ends the process at once and the job object then
// kills a recording FFmpeg mid-write. Watched, they become a request that
// the main loop answers like a window close, finishing the recording first.
// Linux: a signal ends Ravelo and its guardian finishes FFmpeg's file, so
// nothing is watched and no request ever comes.
namespace ravelo::platform {

// Starts watching; later calls change nothing. `wake` (may be null) is
// called from the system's thread once a request came, so a main loop that
// sleeps until an event looks at once.
void watch_console_end(void (*wake)() = nullptr);

// True once the console asked the program to end.
bool console_end_requested();

// The program has finished what it had to (the recording is saved). The
// system's request waits for this at most `limit`: Windows ends the process
// about 5 s after a close, logoff or shutdown whatever the handler does.
void console_end_handled();
inline constexpr std::chrono::milliseconds console_end_wait_limit{4500};

}  // namespace ravelo::platform
