/*
 * Runs recording sessions against a fake FFmpeg program and checks the status text, the remembered
 * file and the bytes left on disk. The fixture points the home and configuration folders into a
 * temporary folder, and tests steer the fake through environment variables that have to be set
 * before the start launches it. Starting, stopping and polling work on the same session, status
 * and last-file fields, so a test reads the outcome from those. Several tests wait until the
 * output file grows before they stop, so that there is a recording to finish.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

#include "config/config_storage.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "platform/text.h"
#include "recorder/capture_command.h"
#include "recorder/ffmpeg_probe.h"
#include "recorder/session.h"
#include "test_support.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;
using testing::EnvGuard;
using testing::TempDir;

// Compared as the whole status text, so a change of wording in the recorder has to be repeated
// here.
const std::string not_found =
    "Aufnahme konnte nicht gestartet werden: FFmpeg wurde nicht gefunden. Unter Linux bitte "
    "ffmpeg installieren; unter Windows ffmpeg.exe in den PATH legen oder den Pfad eintragen.";

// The fake ends its file with this text when it was allowed to finish; a recording that was cut
// off lacks it.
constexpr const char* complete_marker = "FAKE-FFMPEG-COMPLETE\n";

// The size check has to come first: for a text shorter than the end, the subtraction would wrap
// around and compare would throw std::out_of_range.
bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// compare clips the count to the length of the text, so a text shorter than the start compares
// unequal instead of failing.
bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// A recording against the fake FFmpeg with everything the user owns
// (configuration, videos) inside a temporary folder.
class SessionTest : public ::testing::Test {
 protected:
  SessionTest()
      : home_("HOME", dir_.file("home")),
        config_home_("XDG_CONFIG_HOME", dir_.file("config")) {
    // Runs before the mode is set below, so that the guards without a value cannot undo it.
    for (const auto& name : testing::fake_ffmpeg_variables()) cleared_.emplace_back(name, std::nullopt);
    config_.output_dir = dir_.file("out");
    config_.ffmpeg_path = testing::fake_ffmpeg_path();
    config_.fps = 30;
    config_.quality = "Mittel";
    config_.audio_input = "default";
    set("FAKE_FFMPEG_MODE", "record");
    // Each test probes the fake anew, whatever an earlier one left cached.
    ffmpeg_probes().forget(config_.ffmpeg_path);
  }

  // A test can leave early through a failed ASSERT with its session still running. It ends here,
  // while the variables and the temporary folder it writes to still exist.
  ~SessionTest() override { recording_.reset(); }

  // The guard lives until the fixture is destroyed, so the value holds for the rest of the test.
  // The fake sees it only if it is set before start().
  void set(const std::string& name, const std::string& value) {
    guards_.emplace_back(name, value);
  }

  // Success shows as a filled recording_; after a failure it is empty and status_ holds the
  // reason.
  void start() { start_recording(recording_, config_, status_); }
  void stop() { stop_recording(recording_, status_, last_file_); }

  // Polls as the frames do until the session is gone.
  bool poll_until_ended(std::chrono::milliseconds limit = 10s) {
    return testing::wait_until(
        [&] {
          // Polling is part of the condition because this call is what empties recording_ once
          // FFmpeg has ended; waiting on the field alone would only run into the limit.
          poll_recording(recording_, status_);
          return !recording_;
        },
        limit);
  }

  // Compares with the length at the time of the call. If the file has no readable length yet, the
  // first one that can be read counts as growth, even zero.
  bool file_grows(const std::string& path) {
    auto before = platform::file_length(path);
    return testing::wait_until(
        [&] {
          auto now = platform::file_length(path);
          return now && (!before || *now > *before);
        },
        5s);
  }

  // Declared first because the guards below take paths from it. Members are destroyed in reverse
  // order, so the folder also outlasts the session and the guards.
  TempDir dir_;
  EnvGuard home_;
  EnvGuard config_home_;
  // A deque builds each guard in place and does not move the ones it already holds when another is
  // added.
  std::deque<EnvGuard> cleared_;
  std::deque<EnvGuard> guards_;
  ClientConfig config_;
  std::optional<RecordingSession> recording_;
  std::string status_ = "Bereit";
  std::optional<std::string> last_file_;
};

TEST_F(SessionTest, StartWhileRecordingAndStopWhileIdleChangeNothing) {
  stop();
  EXPECT_EQ(status_, "Bereit");
  EXPECT_FALSE(last_file_);

  start();
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  // With a marker in place, a second start that merely wrote the same running message again would
  // be noticed too.
  status_ = "marker";
  start();
  ASSERT_TRUE(recording_);
  EXPECT_EQ(recording_->output_path(), path);
  EXPECT_EQ(status_, "marker");
}

TEST_F(SessionTest, UnusableProgramIsNotFoundAndNoFolderIsMade) {
  struct Case {
    const char* why;
    std::string program;
    const char* version_exit;
  };
  const Case cases[] = {
      {"missing program", dir_.file("no-such-ffmpeg"), "0"},
      {"blank text is not replaced by ffmpeg", " \t ", "0"},
      {"-version fails", testing::fake_ffmpeg_path(), "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Lives for one round of the loop, so the exit code of one case does not reach the next.
    EnvGuard version("FAKE_FFMPEG_VERSION_EXIT", std::string(c.version_exit));
    config_.ffmpeg_path = c.program;
    // A cached probe result for this path would hide the changed exit code, as the program would
    // not be asked again.
    ffmpeg_probes().forget(c.program);
    status_ = "Bereit";
    start();
    EXPECT_FALSE(recording_);
    EXPECT_EQ(status_, not_found);
    // Shows that the program is checked before the output folder is created, so a failed start
    // leaves nothing behind.
    EXPECT_FALSE(platform::path_exists(config_.output_dir));
  }
}

TEST_F(SessionTest, OutputFolderThatCannotBeMadeNamesFolderAndOsError) {
  const std::string blocker = dir_.file("blocker");
  testing::write_file_bytes(blocker, "a file, not a folder");
  // The blanks around the path are deliberate input: the expected message below names the folder
  // without them. A folder below a plain file cannot be created.
  config_.output_dir = "  " + platform::join_path(blocker, "videos") + " ";
  start();
  EXPECT_FALSE(recording_);
  const std::string prefix = "Aufnahme konnte nicht gestartet werden: Zielordner kann nicht "
                             "erstellt werden: " +
                             platform::join_path(blocker, "videos") + ": ";
  EXPECT_TRUE(starts_with(status_, prefix)) << status_;
  // The min keeps substr from throwing when the status is shorter than the prefix, so a mismatch
  // is reported as a failed check.
  const std::string os_text = status_.substr(std::min(prefix.size(), status_.size()));
  // Repeats the failing call directly, so the expected error text comes from the system the test
  // runs on and not from a fixed string.
  auto made = platform::create_directories(platform::join_path(blocker, "videos"));
  ASSERT_FALSE(made);
  EXPECT_EQ(os_text, made.error().short_text());
  EXPECT_NE(os_text.find(" (os error "), std::string::npos);
}

TEST_F(SessionTest, FailedConfigurationSaveLeavesRecordingRunning) {
  auto roaming = platform::known_folder(platform::KnownFolder::roaming_app_data);
  const std::string config_dir = platform::join_path(roaming.value_or("."), "ravelo");
  std::error_code ignored;
  // Whatever is there has to go first, because the next steps put a plain file at the very path
  // where the configuration folder belongs.
  std::filesystem::remove_all(std::filesystem::u8path(config_dir), ignored);
  if (roaming) {
    ASSERT_TRUE(platform::create_directories(*roaming));
  }
  testing::write_file_bytes(config_dir, "in the way");
  ASSERT_FALSE(platform::is_directory(config_dir));
  ASSERT_TRUE(platform::path_exists(config_dir));

  start();
  // Comes before the ASSERT below, which would otherwise leave the blocking file behind when it
  // fails.
  std::filesystem::remove(std::filesystem::u8path(config_dir), ignored);

  ASSERT_TRUE(recording_) << status_;
  EXPECT_TRUE(starts_with(status_,
                          "Aufnahme läuft, Konfiguration konnte nicht gespeichert werden: "
                          "Konfigurationsordner kann nicht erstellt werden: "))
      << status_;
  // The short rendering: the OS error is not part of it.
  EXPECT_EQ(status_.find("(os error"), std::string::npos) << status_;
  EXPECT_TRUE(file_grows(recording_->output_path()));
}

TEST_F(SessionTest, SuccessfulStartSavesConfigurationAndShowsPath) {
  start();
  ASSERT_TRUE(recording_) << status_;
  EXPECT_EQ(status_, "Aufnahme läuft: " + recording_->output_path());
  // Reads the configuration back from disk, so a setting lost or altered by saving or loading
  // shows up here.
  EXPECT_EQ(load_config(), config_);
  const auto path = std::filesystem::u8path(recording_->output_path());
  EXPECT_EQ(path.parent_path(), std::filesystem::u8path(config_.output_dir));
  EXPECT_TRUE(starts_with(path.filename().string(), "ravelo-"));
  EXPECT_EQ(path.extension(), ".mp4");
  EXPECT_TRUE(file_grows(recording_->output_path()));
}

TEST_F(SessionTest, FfmpegEndingByItselfShowsItsLastOutput) {
  std::vector<std::string> characters;
  // Two-byte and one-byte characters alternate, so counting bytes and counting characters give
  // different cuts.
  for (int i = 0; i < 1500; ++i) characters.push_back((i % 2) ? "\xC3\xA4" : "x");  // ä, x
  for (const char* c : {"\r", "\n", "E", "N", "D"}) characters.push_back(c);
  std::string long_text;
  std::string last_1200;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    long_text += characters[i];
    // With 1500 + 5 = 1505 characters this keeps index 305 onwards: 1195 of the alternating ones
    // and the five at the end. 598 of the 1200 are two bytes long, so the expected tail has 1798
    // bytes.
    if (i + 1200 >= characters.size()) last_1200 += characters[i];
  }
  struct Case {
    const char* why;
    std::string exit_text;
    std::string expected_status;
  };
  const Case cases[] = {
      {"error text", "Input/output error\n",
       "FFmpeg wurde beendet: Input/output error\n"},
      {"no error output", "", "Aufnahme wurde von FFmpeg beendet."},
      {"only the last 1200 characters, a multi-byte character counting once", long_text,
       "FFmpeg wurde beendet: " + last_1200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EnvGuard after("FAKE_FFMPEG_EXIT_AFTER_MS", std::string("0"));
    EnvGuard text("FAKE_FFMPEG_EXIT_TEXT", c.exit_text);
    // A recording that FFmpeg ended by itself must not replace the remembered file, so a known
    // value is set before each round.
    last_file_ = "earlier.mp4";
    start();
    ASSERT_TRUE(recording_) << status_;
    // The session has to be gone before the next round, since a start during a recording changes
    // nothing.
    ASSERT_TRUE(poll_until_ended());
    EXPECT_EQ(status_, c.expected_status);
    EXPECT_EQ(last_file_, "earlier.mp4");
  }
}

TEST_F(SessionTest, FloodedLogStaysBoundedAndValid) {
  set("FAKE_FFMPEG_FLOOD", "1");
  start();
  ASSERT_TRUE(recording_) << status_;
  bool passed_limit = false;
  // Takes 100 snapshots at least 20 ms apart, about two seconds in all, so size and encoding are
  // checked while output keeps arriving.
  for (int i = 0; i < 100; ++i) {
    std::string log = recording_->log().text();
    ASSERT_LE(log.size(), FfmpegLog::max_bytes);
    // Dropping old text at an arbitrary byte could cut a multi-byte character in half, which this
    // would catch.
    ASSERT_TRUE(text::is_valid_utf8(log));
    // Once more than twice the limit has been appended, the log must have dropped text; without
    // this the size check could pass on a log that never filled.
    passed_limit = passed_limit || recording_->log().total_appended() > 2 * FfmpegLog::max_bytes;
    platform::sleep_ms(20);
  }
  EXPECT_TRUE(passed_limit);
  stop();
  EXPECT_TRUE(starts_with(status_, "Aufnahme gespeichert: ")) << status_;
}

TEST_F(SessionTest, StopFinishesFileAndRemembersIt) {
  start();
  ASSERT_TRUE(recording_) << status_;
  // Copied now because stopping empties recording_, and the path can no longer be asked for
  // afterwards.
  const std::string path = recording_->output_path();
  ASSERT_TRUE(file_grows(path));
  stop();
  EXPECT_FALSE(recording_);
  EXPECT_EQ(status_, "Aufnahme gespeichert: " + path);
  EXPECT_EQ(last_file_, path);
  EXPECT_TRUE(ends_with(testing::read_file_bytes(path), complete_marker));
}

TEST_F(SessionTest, FfmpegIgnoringTheRequestIsEndedAfterTheGraceTime) {
  set("FAKE_FFMPEG_ON_Q", "ignore");
  start();
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  ASSERT_TRUE(file_grows(path));
  auto begin = platform::mono_now();
  stop();
  auto waited = platform::mono_now() - begin;
  // The lower bound shows that FFmpeg was given time before it was ended; the upper one is wide so
  // that a slow machine still passes.
  EXPECT_GE(waited, 2900ms);
  EXPECT_LT(waited, 30s);
  EXPECT_EQ(status_, "Aufnahme gespeichert: " + path);
  EXPECT_EQ(last_file_, path);
  // The file is reported as saved although its end is missing, because the fake did not get to
  // finish it.
  EXPECT_FALSE(ends_with(testing::read_file_bytes(path), complete_marker));
}

TEST_F(SessionTest, SlowFinishThatKeepsWritingIsNotCutOff) {
  set("FAKE_FFMPEG_FINISH_MS", "8000");
  start();
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  ASSERT_TRUE(file_grows(path));
  stop();
  EXPECT_EQ(status_, "Aufnahme gespeichert: " + path);
  // The marker is written only at the end of the eight-second finish, so it shows that the stop
  // waited that long.
  EXPECT_TRUE(ends_with(testing::read_file_bytes(path), complete_marker));
}

TEST_F(SessionTest, DestroyingARunningSessionFinishesTheFile) {
  start();
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  ASSERT_TRUE(file_grows(path));
  // Destruction has no access to the status field, so this text must survive; only the file shows
  // that the recording was finished.
  status_ = "unchanged";
  recording_.reset();
  EXPECT_EQ(status_, "unchanged");
  EXPECT_TRUE(ends_with(testing::read_file_bytes(path), complete_marker));
  // Nothing writes to the file any more: FFmpeg is gone.
  auto length = platform::file_length(path).value_or(0);
  platform::sleep_ms(200);
  EXPECT_EQ(platform::file_length(path).value_or(0), length);
}

TEST_F(SessionTest, StartsWithinOneSecondNeverShareAFile) {
  ASSERT_TRUE(platform::create_directories(config_.output_dir));
  const std::uint64_t now = platform::unix_seconds_now();
  std::vector<std::string> earlier;
  // Occupies the names for three seconds, for example 100, 101 and 102 when now is 100, so a name
  // is still taken if the clock moves on before the start.
  for (std::uint64_t s = now; s < now + 3; ++s) {
    earlier.push_back(capture_command(config_, s).output_path);
    testing::write_file_bytes(earlier.back(), "earlier recording");
  }
  start();
  ASSERT_TRUE(recording_) << status_;
  const std::string first = recording_->output_path();
  stop();
  start();
  ASSERT_TRUE(recording_) << status_;
  const std::string second = recording_->output_path();
  stop();

  EXPECT_NE(first, second);
  for (const auto& path : earlier) {
    EXPECT_NE(path, first);
    EXPECT_NE(path, second);
    EXPECT_EQ(testing::read_file_bytes(path), "earlier recording");
  }
  EXPECT_TRUE(ends_with(testing::read_file_bytes(first), complete_marker));
  EXPECT_TRUE(ends_with(testing::read_file_bytes(second), complete_marker));
}

TEST_F(SessionTest, HostileAudioDeviceNameReachesFfmpegAsOneArgument) {
  // Quotes, backslashes, a tab, text that looks like options and a final backslash each break a
  // command line that is joined without proper quoting.
  const std::string name = "Mic \"Pro\" C:\\dir\\ \" -f lavfi -i x \" \ttail\\";
  config_.audio_input = "  " + name + " ";
  const std::string args_file = dir_.file("args");
  set("FAKE_FFMPEG_ARGS_OUT", args_file);
  start();
  ASSERT_TRUE(recording_) << status_;
  std::vector<std::string> arguments;
  ASSERT_TRUE(testing::wait_until(
      [&] {
        arguments = testing::read_reported_arguments(args_file);
        // The list may be read while it is still being written, so this waits for enough entries;
        // the exact count is checked afterwards, where a name split into pieces would give more
        // than 35.
        return arguments.size() >= 35;
      },
      5s));
  ASSERT_EQ(arguments.size(), 35u);
  EXPECT_EQ(arguments[15], (platform::is_windows ? "audio=" : "") + name);
  EXPECT_EQ(arguments[34], recording_->output_path());
  stop();
}

TEST_F(SessionTest, ReaderThreadThatCannotStartEndsTheNewFfmpeg) {
  const std::string pid_file = dir_.file("pid");
  set("FAKE_FFMPEG_PID_FILE", pid_file);
  // Reports failure without running the function it is given, so no reader thread exists although
  // FFmpeg has already been launched.
  ThreadStarter failing = [](std::function<void()>) -> Status {
    return fail(Error("Resource temporarily unavailable"));
  };
  start_recording(recording_, config_, status_, failing);
  EXPECT_FALSE(recording_);
  EXPECT_EQ(status_,
            "Aufnahme konnte nicht gestartet werden: FFmpeg-Ausgabe kann nicht gelesen werden: "
            "Resource temporarily unavailable");
  // The fake was started (it wrote its id) and is gone: its file stops growing.
  ASSERT_TRUE(testing::wait_until([&] { return platform::path_exists(pid_file); }, 5s));
  std::string written;
  // There is no session to ask for the path, so the file is looked up in the folder. The fake may
  // have been ended before it created one; the growth check is then skipped.
  for (const auto& entry : std::filesystem::directory_iterator(config_.output_dir)) {
    // u8string() returns std::string in C++17 and std::u8string in C++20; the cast accepts both.
    written = reinterpret_cast<const char*>(entry.path().u8string().c_str());
  }
  if (!written.empty()) {
    auto length = platform::file_length(written).value_or(0);
    platform::sleep_ms(300);
    EXPECT_EQ(platform::file_length(written).value_or(0), length);
  }
}

}  // namespace
}  // namespace ravelo
