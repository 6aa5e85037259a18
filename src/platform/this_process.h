#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

// What this process knows of itself: its executable, arguments, standard
// streams and environment.
namespace ravelo::platform {

// Folder that holds the running executable.
std::string executable_dir();

// The process's arguments as UTF-8 (Windows: from the wide command line).
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Raw, unbuffered access to this process's own standard streams (no newline
// translation on Windows).
Result<std::size_t> read_stdin(std::span<char> buffer);
Status write_stdout(std::string_view bytes);
Status write_stderr(std::string_view bytes);
std::int64_t current_process_id();
// A write to a pipe whose reader has gone fails instead of ending this
// process (Linux: SIGPIPE ignored, as FFmpeg does; Windows: always so).
void ignore_broken_pipes();

// Environment access for tests and the fake FFmpeg (UTF-8).
std::optional<std::string> get_env(const std::string& name);
void set_env(const std::string& name, const std::string& value);
void unset_env(const std::string& name);

}  // namespace ravelo::platform
