#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "recorder/sound/device_listing.h"

namespace ravelo {
// How GoogleTest prints a device in a failure message.
inline void PrintTo(const AudioDevice& device, std::ostream* out) {
  *out << '{' << device.name << ", " << device.label << '}';
}
}  // namespace ravelo

namespace ravelo::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // `name` inside the folder, as a UTF-8 path text.
  std::string file(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// Sets (or, with nullopt, removes) an environment variable for the scope.
class EnvGuard {
 public:
  EnvGuard(std::string name, const std::optional<std::string>& value);
  ~EnvGuard();
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The fake FFmpeg built beside the test programs.
std::string fake_ffmpeg_path();
// A small MP4 file copied beside the test programs (mp4_fixtures): the fake
// FFmpeg writes "fragmented.mp4" as a recording and "faststart.mp4" as its
// finished copy.
std::string mp4_fixture(const std::string& name);
// Every environment variable that steers the fake FFmpeg.
const std::vector<std::string>& fake_ffmpeg_variables();

// Ends a child the test started, however the test ends.
class KillAtEnd {
 public:
  explicit KillAtEnd(platform::Child& child) : child_(child) {}
  ~KillAtEnd() {
    (void)child_.kill();
    (void)child_.wait();
  }
  KillAtEnd(const KillAtEnd&) = delete;
  KillAtEnd& operator=(const KillAtEnd&) = delete;

 private:
  platform::Child& child_;
};

// Plays noise into the test sound server's sink (RAVELO_TEST_SINK), so
// its monitor delivers loud sound; ended by a KillAtEnd.
Result<platform::Child> play_noise_into_test_sink();

// Polls `done` every 20 ms until it holds or `limit` passes.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit);

std::string read_file_bytes(const std::string& path);
// A file of fixtures/ beside the test program (copied there from the test
// sources, so the Windows build under wine reaches it too); a missing one
// fails the test.
std::string fixture_text(const std::string& relative_path);
void write_file_bytes(const std::string& path, const std::string& bytes);

// The argument list the fake FFmpeg wrote with FAKE_FFMPEG_ARGS_OUT.
std::vector<std::string> read_reported_arguments(const std::string& path);

}  // namespace ravelo::testing

namespace ravelo::testing {

// Whether the services a real-program test needs are there. In CI they must
// be (the test script starts them), so their absence fails the test there;
// elsewhere the test is skipped.
#define RAVELO_REQUIRE_ENVIRONMENT(condition, what)                                  \
  do {                                                                               \
    if (!(condition)) {                                                              \
      if (::ravelo::platform::get_env("CI")) FAIL() << "missing in CI: " << (what); \
      GTEST_SKIP() << "needs " << (what);                                            \
    }                                                                                \
  } while (false)

// Stream facts of a media file as ffprobe reports them ("codec_type=video"
// lines etc.); empty when ffprobe cannot read the file.
std::vector<std::string> probe_media(const std::string& path);

}  // namespace ravelo::testing
