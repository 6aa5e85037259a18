/*
 * Records with a real FFmpeg and inspects the resulting file or error text, where the other tests
 * of sessions use a fake. The tests skip themselves on the wrong platform and require the display,
 * sound server or program they name. Two run the session inside the test process; the third starts
 * a separate driver program, kills it and checks that FFmpeg still completes its file. The media
 * checks work on a list of "key=value" lines obtained by probing the finished recording.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>

#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "recorder/session.h"
#include "test_support.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;
using testing::EnvGuard;
using testing::TempDir;

bool has(const std::vector<std::string>& facts, const std::string& fact) {
  return std::find(facts.begin(), facts.end(), fact) != facts.end();
}

// Takes the first duration entry: "duration=3.04" gives 3.04, as the prefix is 9 characters long.
// Without an entry the result is 0, which fails both the check for about three seconds and the one
// for more than half a second.
double duration_of(const std::vector<std::string>& facts) {
  for (const auto& f : facts) {
    if (f.rfind("duration=", 0) == 0) return std::stod(f.substr(9));
  }
  return 0.0;
}

// PulseAudio offers what a sink plays as a source with ".monitor" appended; without the variable
// this gives "test_sink.monitor".
std::string linux_audio_source() {
  return platform::get_env("RAVELO_TEST_SINK").value_or("test_sink") + ".monitor";
}

class RealRecordingTest : public ::testing::Test {
 protected:
  // The program is given by bare name and has to be found through the search path. As dir_ is
  // declared first, the folder guards can take their paths from it.
  RealRecordingTest()
      : home_("HOME", dir_.file("home")), config_home_("XDG_CONFIG_HOME", dir_.file("config")) {
    config_.output_dir = dir_.file("out");
    config_.ffmpeg_path = "ffmpeg";
    config_.fps = 30;
    config_.quality = "Niedrig";
    config_.audio_input = "default";
  }

  TempDir dir_;
  EnvGuard home_;
  EnvGuard config_home_;
  ClientConfig config_;
  std::optional<RecordingSession> recording_;
  std::string status_;
  std::optional<std::string> last_file_;
  std::string details_;
};

TEST_F(RealRecordingTest, LinuxRecordingOfThreeSecondsIsAPlayableMp4) {
  if (platform::is_windows) GTEST_SKIP() << "x11grab and PulseAudio";
  RAVELO_REQUIRE_ENVIRONMENT(platform::get_env("DISPLAY") && platform::get_env("PULSE_SERVER"),
                             "Xvfb and PulseAudio (scripts/services.sh)");
  // The added spaces must be trimmed, or the sound server would not know the source.
  config_.audio_input = " " + linux_audio_source() + " ";
  start_recording(recording_, config_, status_);
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  platform::sleep_ms(3000);
  poll_recording(recording_, status_, details_);
  // A session still present after the poll shows that FFmpeg was running until the stop, so the
  // result below comes from an orderly end.
  ASSERT_TRUE(recording_) << "FFmpeg ended by itself: " << status_;
  stop_recording(recording_, status_, last_file_);

  EXPECT_EQ(status_, "Aufnahme gespeichert: " + path);
  EXPECT_EQ(last_file_, path);
  auto facts = testing::probe_media(path);
  EXPECT_TRUE(has(facts, "codec_type=video")) << ::testing::PrintToString(facts);
  EXPECT_TRUE(has(facts, "codec_name=h264"));
  EXPECT_TRUE(has(facts, "pix_fmt=yuv420p"));
  EXPECT_TRUE(has(facts, "avg_frame_rate=30/1"));
  EXPECT_TRUE(has(facts, "codec_type=audio"));
  EXPECT_TRUE(has(facts, "codec_name=aac"));
  // One second of tolerance covers the time FFmpeg needs to start capturing and to stop.
  EXPECT_NEAR(duration_of(facts), 3.0, 1.0);
}

// Reads the driver's first two lines: FFmpeg's process id and the file.
std::optional<std::pair<long, std::string>> read_driver_report(platform::PipeEnd& out) {
  std::string text;
  std::array<char, 512> buffer{};
  // A pipe may deliver the report in pieces, so reading goes on until two line ends have arrived.
  // A read error or the end of the output before that gives no report.
  while (std::count(text.begin(), text.end(), '\n') < 2) {
    auto n = out.read(buffer);
    if (!n || *n == 0) return std::nullopt;
    text.append(buffer.data(), *n);
  }
  std::istringstream lines(text);
  std::string pid;
  std::string path;
  std::getline(lines, pid);
  std::getline(lines, path);
  // The driver may answer with a line starting with "failed" instead of a number, which std::stol
  // would reject with an exception. A report of "4242" and "out/a.mp4" becomes that pair.
  if (pid.empty() || pid.rfind("failed", 0) == 0) return std::nullopt;
  return std::make_pair(std::stol(pid), path);
}

bool process_gone(long pid) {
  // A dead child whose parent is gone may linger as a zombie until reaped.
  auto stat = platform::read_file("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  // The program name stands in parentheses and may itself contain spaces or a closing one, so the
  // last one is searched. In "4242 (ffmpeg) Z 1" the state letter is two characters after it.
  auto close = stat->rfind(')');
  return close != std::string::npos && close + 2 < stat->size() && (*stat)[close + 2] == 'Z';
}

TEST_F(RealRecordingTest, LinuxFfmpegFinishesItsFileWhenTheRecorderIsKilled) {
  if (platform::is_windows) GTEST_SKIP() << "parent-death signal and /proc";
  RAVELO_REQUIRE_ENVIRONMENT(platform::get_env("DISPLAY") && platform::get_env("PULSE_SERVER"),
                             "Xvfb and PulseAudio (scripts/services.sh)");
  // The driver is a process of its own and gets its settings through the environment, so the
  // guards must be in place before it is spawned.
  EnvGuard output("RAVELO_DRIVER_OUTPUT", config_.output_dir);
  EnvGuard program("RAVELO_DRIVER_FFMPEG", std::string("ffmpeg"));
  EnvGuard audio("RAVELO_DRIVER_AUDIO", linux_audio_source());
  EnvGuard log("RAVELO_DRIVER_LOG", dir_.file("ffmpeg.log"));
  platform::SpawnOptions options;
  options.in = platform::Stdio::piped;
  options.out = platform::Stdio::piped;
  const std::string driver = platform::join_path(platform::executable_dir(), "session_driver");
  auto child = platform::Child::spawn(driver, std::vector<std::string>{}, options);
  ASSERT_TRUE(child) << child.error().full_text();
  // However the test ends, the driver (and through it FFmpeg) goes too.
  testing::KillAtEnd kill_at_end(*child);
  platform::PipeEnd out = child->take_stdout();
  auto report = read_driver_report(out);
  ASSERT_TRUE(report);
  const auto [ffmpeg_pid, path] = *report;
  ASSERT_TRUE(testing::wait_until(
      [&] {
        auto n = platform::file_length(path);
        return n && *n > 0;
      },
      10s));
  // Gives FFmpeg time to record more than the half second checked at the end.
  platform::sleep_ms(2000);

  // A killed driver cannot stop FFmpeg itself, so FFmpeg has to notice the loss and close the file
  // without help.
  ASSERT_TRUE(child->kill());
  ASSERT_TRUE(child->wait());
  // The file must not be probed before FFmpeg is gone, because it may still be writing the end of
  // it.
  EXPECT_TRUE(testing::wait_until([&] { return process_gone(ffmpeg_pid); }, 10s));

  auto facts = testing::probe_media(path);
  EXPECT_TRUE(has(facts, "codec_name=h264"))
      << ::testing::PrintToString(facts) << "\nFFmpeg said:\n"
      << testing::read_file_bytes(dir_.file("ffmpeg.log"));
  EXPECT_GT(duration_of(facts), 0.5);
}

TEST_F(RealRecordingTest, WineFfmpegEndsByItselfAndShowsWhy) {
  if (!platform::is_windows) GTEST_SKIP() << "gdigrab and DirectShow";
  RAVELO_REQUIRE_ENVIRONMENT(
      platform::path_exists(platform::join_path(platform::executable_dir(), "ffmpeg.exe")),
      "ffmpeg.exe beside the tests (scripts/fetch-windows-ffmpeg)");
  start_recording(recording_, config_, status_);
  ASSERT_TRUE(recording_) << status_;
  ASSERT_TRUE(testing::wait_until(
      [&] {
        poll_recording(recording_, status_, details_);
        return !recording_;
      },
      60s));
  // DirectShow capture does not work under wine: the device cannot be opened.
  EXPECT_EQ(status_.rfind("Das Audiogerät „", 0), 0u) << status_;
  EXPECT_NE(status_.find("\n[dshow @ "), std::string::npos) << status_;
  EXPECT_NE(details_.find("I/O error"), std::string::npos) << details_;
  // Nothing was recorded, so no file may be offered as the last one.
  EXPECT_FALSE(last_file_);
}

}  // namespace
}  // namespace ravelo
