#pragma once

// What runs in a new child between fork and exec (async-signal-safe calls
// only); shared by the POSIX spawn and the guardian.
#include <sys/types.h>

#include <array>

namespace ravelo::platform::posix {

// Reports errno through the error pipe and ends the child.
[[noreturn]] void write_errno_and_exit(int error_fd);

// Puts `streams` (-1: keep) on 0..2, closes every other descriptor but the
// close-on-exec error pipe, and runs the program. `death_signal` (0: none)
// reaches the child when `parent` dies.
[[noreturn]] void exec_child(const char* path, char* const* argv, std::array<int, 3> streams,
                             int error_fd, int death_signal, pid_t parent, int fd_limit,
                             bool own_group = false);

// Starts the program under a guardian that turns the death of `parent` into
// exactly one SIGINT for it (see guardian_posix.cpp).
[[noreturn]] void run_guardian(const char* path, char* const* argv, std::array<int, 3> streams,
                               int error_fd, pid_t parent, int fd_limit);

}  // namespace ravelo::platform::posix
