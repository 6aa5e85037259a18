/*
 * Gives the tests their surroundings: temporary folders, environment variables that are put back,
 * paths of helper programs and fixtures, and readers for what those programs leave behind. The
 * guards undo their work in destructors, so a test that returns early cleans up too. Fixtures and
 * the fake FFmpeg are looked up beside the running program, which makes the working directory
 * irrelevant.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"

namespace ravelo::testing {

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  auto base = std::filesystem::temp_directory_path();
  // create_directory returns false for a folder that already exists, so a name taken by another
  // test process leads to a new try. Other errors throw and end the loop. The shared counter keeps
  // names apart within one process even if the random numbers repeat.
  for (;;) {
    auto name = "ravelo-test-" + std::to_string(seed()) + "-" + std::to_string(counter++);
    path_ = base / name;
    if (std::filesystem::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have taken away the folder's write permission, which would make its contents
  // impossible to remove. Errors are ignored, because a throwing destructor would end the program.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const {
  // u8string gives char8_t text in C++20, hence the cast to the plain char that the platform
  // functions take.
  return platform::join_path(reinterpret_cast<const char*>(path_.u8string().c_str()), name);
}

// name_ is declared before old_ and so is set first; the old value must be read through name_, as
// `name` has been moved from by then.
EnvGuard::EnvGuard(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)), old_(platform::get_env(name_)) {
  if (value) {
    platform::set_env(name_, *value);
  } else {
    platform::unset_env(name_);
  }
}

EnvGuard::~EnvGuard() {
  // A variable that was not set before is removed again, which is not the same as setting it to an
  // empty text.
  if (old_) {
    platform::set_env(name_, *old_);
  } else {
    platform::unset_env(name_);
  }
}

std::string fake_ffmpeg_path() {
  return platform::join_path(platform::executable_dir(),
                             std::string("fake_ffmpeg") + platform::executable_suffix);
}

std::string mp4_fixture(const std::string& name) {
  return platform::join_path(platform::join_path(platform::executable_dir(), "mp4_fixtures"), name);
}

const std::vector<std::string>& fake_ffmpeg_variables() {
  static const std::vector<std::string> names = {
      "FAKE_FFMPEG_ARGS_OUT",     "FAKE_FFMPEG_PID_FILE",       "FAKE_FFMPEG_FD_REPORT",
      "FAKE_FFMPEG_RUN_LOG",      "FAKE_FFMPEG_VERSION_EXIT",   "FAKE_FFMPEG_MODE",
      "FAKE_FFMPEG_STDOUT_FILE",  "FAKE_FFMPEG_STDERR_FILE",    "FAKE_FFMPEG_STDOUT_BYTES",
      "FAKE_FFMPEG_STDERR_BYTES", "FAKE_FFMPEG_EXIT",           "FAKE_FFMPEG_STARTUP_STDERR",
      "FAKE_FFMPEG_EXIT_AFTER_MS", "FAKE_FFMPEG_EXIT_TEXT",     "FAKE_FFMPEG_ON_Q",
      "FAKE_FFMPEG_FINISH_MS",    "FAKE_FFMPEG_FLOOD",          "FAKE_FFMPEG_RECORD_FROM",
      "FAKE_FFMPEG_COPY_FROM",    "FAKE_FFMPEG_IGNORE_INTERRUPT", "FAKE_FFMPEG_SLEEP_MS",
      "FAKE_FFMPEG_HOLDER_FILE",  "FAKE_FFMPEG_HEARTBEAT_FILE", "FAKE_FFMPEG_ENCODERS",
      "FAKE_FFMPEG_FILTERS",      "FAKE_FFMPEG_PRESET_SPEEDS",  "FAKE_FFMPEG_WORKING_ENCODERS",
      "FAKE_FFMPEG_RECORD_FAILS_WITH", "FAKE_FFMPEG_GATE_FILE",
  };
  return names;
}

// The condition is tested before the deadline, so it is tried at least once even with a limit of
// 0, and once more after the last sleep. The steady clock keeps changes of the system time out of
// the wait.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string read_file_bytes(const std::string& path) {
  auto bytes = platform::read_file(path);
  // A file that cannot be read looks like an empty one, which suits polling for a file that is yet
  // to appear.
  return bytes ? *bytes : std::string();
}

std::string fixture_text(const std::string& relative_path) {
  const std::string path =
      platform::join_path(platform::join_path(platform::executable_dir(), "fixtures"), relative_path);
  auto text = platform::read_file(path);
  // ADD_FAILURE marks the test as failed but carries on; a fatal FAIL would not compile in a
  // function that returns a value.
  if (!text) ADD_FAILURE() << "no fixture " << path;
  return text.value_or("");
}

void write_file_bytes(const std::string& path, const std::string& bytes) {
  (void)platform::write_file(path, bytes);
}

// One line is one argument, written as two hex digits per byte, so line feeds inside an argument
// survive: "6d6963" gives "mic". An empty line is an empty argument and is kept. A single
// character left at the end, such as a carriage return, is skipped by the loop's bound.
std::vector<std::string> read_reported_arguments(const std::string& path) {
  std::vector<std::string> arguments;
  std::istringstream lines(read_file_bytes(path));
  std::string line;
  while (std::getline(lines, line)) {
    std::string argument;
    for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
      argument.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
    }
    arguments.push_back(argument);
  }
  return arguments;
}

}  // namespace ravelo::testing

namespace ravelo::testing {

std::vector<std::string> probe_media(const std::string& path) {
  const std::vector<std::string> arguments = {
      "-v", "error", "-show_entries",
      "stream=codec_type,codec_name,pix_fmt,avg_frame_rate,color_space,color_primaries,color_transfer,color_range:format=duration",
      "-of",
      "default=noprint_wrappers=1", path};
  auto run = platform::run_to_completion("ffprobe", arguments);
  std::vector<std::string> facts;
  // An ffprobe that could not be run gives an empty list, while one that ran and failed gives a
  // single line with its error text.
  if (!run) return facts;
  if (run->exit_code != 0) {
    // Kept for the failure message; no fact line starts like this.
    facts.push_back("ffprobe failed: " + run->err);
    return facts;
  }
  std::istringstream lines(run->out);
  std::string line;
  while (std::getline(lines, line)) {
    // Windows line ends would otherwise stay on the facts and break comparisons with plain text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) facts.push_back(line);
  }
  return facts;
}

Result<platform::Child> play_noise_into_test_sink() {
  const std::string sink = platform::get_env("RAVELO_TEST_SINK").value_or("test_sink");
  // Random bytes read as 16-bit samples spread over the full range, which makes loud noise.
  // /dev/urandom has no end, so the player runs until it is killed, and the caller has to see to
  // that.
  return platform::Child::spawn(
      "pacat",
      std::vector<std::string>{"--playback", "--device=" + sink, "--raw", "--format=s16le",
                               "--rate=48000", "--channels=2", "/dev/urandom"},
      platform::SpawnOptions{platform::Stdio::null, platform::Stdio::null, platform::Stdio::null,
                             false});
}

}  // namespace ravelo::testing
