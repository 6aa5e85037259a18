/*
 * Records the screen with a real FFmpeg and judges the files it leaves, so these tests need a
 * display and, for some, sound. Most go through the recorder's own steps: start_recording fills
 * the optional session, poll_recording notices an FFmpeg that ended by itself, and stop_recording
 * finishes the file and sets the status text. Two tests start the separate session driver instead
 * and kill it, to see what becomes of the FFmpeg it left behind. Results are checked from outside
 * with a media probe and from inside with the recorder's own MP4 reader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "main/state/settings_request.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "real_ffmpeg.h"
#include "recorder/capture/recording_arguments.h"
#include "recorder/encoding/encoder_survey.h"
#include "recorder/encoding/video_plan.h"
#include "recorder/ffmpeg/capture_backend.h"
#include "recorder/finishing/finishing_copy.h"
#include "recorder/finishing/recording_verdict.h"
#include "recorder/finishing/stream_copy_arguments.h"
#include "recorder/mp4/mp4_file.h"
#include "recorder/session/session.h"
#include "session_steps.h"
#include "test_support.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;
using testing::EnvGuard;
using testing::TempDir;

// Facts are "key=value" strings compared whole. A match does not tell which stream it came from.
bool has(const std::vector<std::string>& facts, const std::string& fact) {
  return std::find(facts.begin(), facts.end(), fact) != facts.end();
}

// Takes the first duration listed; 9 is the length of "duration=". Without one the answer is 0.0,
// which fails the callers' lower bounds. A value that is no number makes std::stod throw.
double duration_of(const std::vector<std::string>& facts) {
  for (const auto& f : facts) {
    if (f.rfind("duration=", 0) == 0) return std::stod(f.substr(9));
  }
  return 0.0;
}

// PulseAudio offers what a sink plays as a source named after it with ".monitor", such as
// "test_sink.monitor", so sound can be recorded without a microphone.
std::string linux_audio_source() {
  return platform::get_env("RAVELO_TEST_SINK").value_or("test_sink") + ".monitor";
}

// Until the recording's file holds a picture; a loaded machine may take a
// second or more to open the inputs.
bool pictured_soon(const std::string& path) {
  return testing::wait_until(
      [&] {
        // Read afresh at each try, because FFmpeg is still writing. A file that cannot be read yet
        // counts as not ready, not as a failure.
        auto file = read_mp4_file(path);
        return file && holds_picture(*file);
      },
      20s);
}

// Gives each test its own folders, a default configuration and the variables that the session
// steps fill in. The order of the members matters: both environment guards take their paths from
// dir_, so it must be declared before them. Members are destroyed in reverse, so a recording still
// held at the end goes before the environment and the folder do.
class RealRecordingTest : public ::testing::Test {
 protected:
  RealRecordingTest()
      : home_("HOME", dir_.file("home")), config_home_("XDG_CONFIG_HOME", dir_.file("config")) {
    // The output folder is named here but not created; a test that runs FFmpeg without the session
    // steps has to create it first.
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
  // Empty means that nothing is being recorded. Tests read it to tell a failed start or an FFmpeg
  // that ended by itself from a running recording.
  std::optional<RecordingSession> recording_;
  std::string status_;
  std::optional<std::string> last_file_;
  std::string details_;
};

TEST_F(RealRecordingTest, LinuxRecordingOfThreeSecondsIsAPlayableMp4) {
  if (platform::is_windows) GTEST_SKIP() << "x11grab and PulseAudio";
  RAVELO_REQUIRE_ENVIRONMENT(platform::get_env("DISPLAY") && platform::get_env("PULSE_SERVER"),
                             "Xvfb and PulseAudio (scripts/services.sh)");
  // The blanks around the name are deliberate: a padded device name must still record sound.
  config_.audio_input = " " + linux_audio_source() + " ";
  const auto started = std::chrono::steady_clock::now();
  start_recording(recording_, config_, status_);
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  // Three seconds from the first fragment on.
  ASSERT_TRUE(pictured_soon(path));
  const auto pictured = std::chrono::steady_clock::now();
  platform::sleep_ms(3000);
  // Polled just before the stop, so that an FFmpeg that had already ended is reported as such and
  // not mistaken for an ordinary stop.
  poll_recording(recording_, status_, last_file_);
  ASSERT_TRUE(recording_) << "FFmpeg ended by itself: " << status_;
  const auto stopped = std::chrono::steady_clock::now();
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
  for (const char* tag : {"color_space=bt709", "color_primaries=bt709", "color_transfer=bt709",
                          "color_range=tv"}) {
    EXPECT_TRUE(has(facts, tag)) << tag;
  }
  // All from the first picture on, nothing from before the start.
  const auto seconds = [](auto span) { return std::chrono::duration<double>(span).count(); };
  // The true length is not known exactly, so it is enclosed. If the start is at 0 s, the first
  // picture is seen at 1.2 s and the stop comes at 4.3 s, the file must last between 2.6 and 4.8
  // s.
  EXPECT_GE(duration_of(facts), seconds(stopped - pictured) - 0.5);
  EXPECT_LE(duration_of(facts), seconds(stopped - started) + 0.5);
  // Recorded in fragments, then finished in place into an ordinary file
  // with the index at the end; nothing else is left in the folder.
  auto summary = read_mp4_file(path);
  ASSERT_TRUE(summary) << summary.error().full_text();
  // Finishing in place leaves the media data where it is, so the index cannot be at the front. The
  // finishing copy tested further down does put it there.
  EXPECT_TRUE(summary->complete);
  EXPECT_FALSE(summary->fragmented);
  EXPECT_FALSE(summary->index_at_front);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(config_.output_dir)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{std::filesystem::path(path).filename().string()});
}

// Reads the driver's first two lines: FFmpeg's process id and the file.
std::optional<std::pair<long, std::string>> read_driver_report(platform::PipeEnd& out) {
  std::string text;
  std::array<char, 512> buffer{};
  // A pipe may deliver half a line or both lines in one read, so the text is gathered until two
  // line ends are there. A driver that fails to start its recording closes the pipe earlier, which
  // ends the loop without a report.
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
  // Checked before std::stol, which would throw on text that does not start with a number.
  if (pid.empty() || pid.rfind("failed", 0) == 0) return std::nullopt;
  return std::make_pair(std::stol(pid), path);
}

// The session driver with piped input (held by the test) and output.
Result<platform::Child> spawn_driver() {
  platform::SpawnOptions options;
  // The driver leaves as soon as its input ends, so the child must be kept alive for as long as
  // the recording should run.
  options.in = platform::Stdio::piped;
  options.out = platform::Stdio::piped;
  const std::string driver = platform::join_path(platform::executable_dir(), "session_driver");
  return platform::Child::spawn(driver, std::vector<std::string>{}, options);
}

bool has_data(const std::string& path) {
  return testing::wait_until(
      [&] {
        auto n = platform::file_length(path);
        return n && *n > 0;
      },
      30s);
}

bool process_gone(long pid) {
  // A dead child whose parent is gone may linger as a zombie until reaped.
  auto stat = platform::read_file("/proc/" + std::to_string(pid) + "/stat");
  // No stat entry means that the process has ended and been reaped.
  if (!stat) return true;
  // The line reads like "123 (ffmpeg) Z 1", with the state two characters after the closing
  // bracket. The program's name may itself contain blanks or brackets, hence the search for the
  // last bracket.
  auto close = stat->rfind(')');
  return close != std::string::npos && close + 2 < stat->size() && (*stat)[close + 2] == 'Z';
}

TEST_F(RealRecordingTest, LinuxFfmpegFinishesItsFileWhenTheRecorderIsKilled) {
  if (platform::is_windows) GTEST_SKIP() << "parent-death signal and /proc";
  RAVELO_REQUIRE_ENVIRONMENT(platform::get_env("DISPLAY") && platform::get_env("PULSE_SERVER"),
                             "Xvfb and PulseAudio (scripts/services.sh)");
  // The driver takes its settings from the environment it inherits, so these guards have to be in
  // place before it is spawned.
  EnvGuard output("RAVELO_DRIVER_OUTPUT", config_.output_dir);
  EnvGuard program("RAVELO_DRIVER_FFMPEG", std::string("ffmpeg"));
  EnvGuard audio("RAVELO_DRIVER_AUDIO", linux_audio_source());
  EnvGuard log("RAVELO_DRIVER_LOG", dir_.file("ffmpeg.log"));
  auto child = spawn_driver();
  ASSERT_TRUE(child) << child.error().full_text();
  // However the test ends, the driver (and through it FFmpeg) goes too.
  testing::KillAtEnd kill_at_end(*child);
  platform::PipeEnd out = child->take_stdout();
  auto report = read_driver_report(out);
  ASSERT_TRUE(report);
  const auto [ffmpeg_pid, path] = *report;
  ASSERT_TRUE(has_data(path));
  platform::sleep_ms(2000);

  // The driver is killed and not asked to end, so it does not get to stop its recording the usual
  // way.
  ASSERT_TRUE(child->kill());
  ASSERT_TRUE(child->wait());
  // The file is probed once FFmpeg is gone, because until then it may still be writing the end of
  // it.
  EXPECT_TRUE(testing::wait_until([&] { return process_gone(ffmpeg_pid); }, 30s));

  auto facts = testing::probe_media(path);
  EXPECT_TRUE(has(facts, "codec_name=h264"))
      << ::testing::PrintToString(facts) << "\nFFmpeg said:\n"
      << testing::read_file_bytes(dir_.file("ffmpeg.log"));
  // Well below the two seconds waited: the first bytes in the file do not yet mean that a picture
  // is recorded.
  EXPECT_GT(duration_of(facts), 0.5);
}

TEST_F(RealRecordingTest, LinuxGuardianEndsAnFfmpegThatIgnoresTheInterrupt) {
  if (platform::is_windows) GTEST_SKIP() << "the guardian is Linux's";
  const std::string pid_file = dir_.file("fake.pid");
  EnvGuard output("RAVELO_DRIVER_OUTPUT", config_.output_dir);
  EnvGuard program("RAVELO_DRIVER_FFMPEG", testing::fake_ffmpeg_path());
  EnvGuard mode("FAKE_FFMPEG_MODE", std::string("record"));
  EnvGuard deaf("FAKE_FFMPEG_IGNORE_INTERRUPT", std::string("1"));
  EnvGuard pid_out("FAKE_FFMPEG_PID_FILE", pid_file);
  auto child = spawn_driver();
  ASSERT_TRUE(child) << child.error().full_text();
  testing::KillAtEnd kill_at_end(*child);
  platform::PipeEnd out = child->take_stdout();
  auto report = read_driver_report(out);
  ASSERT_TRUE(report);
  // The probe's run writes its id first; the recording's, once it records.
  ASSERT_TRUE(has_data(report->second));
  const long fake_pid = std::stol(testing::read_file_bytes(pid_file));

  ASSERT_TRUE(child->kill());
  ASSERT_TRUE(child->wait());
  const auto killed_at = platform::mono_now();
  // The interrupt is ignored; after the guardian's bound it ends the program.
  platform::sleep_ms(2000);
  // Still alive after two seconds, the program did ignore the interrupt; without this check, one
  // that obeyed would pass too. Together with the last check, the guardian's bound must lie
  // between 2 and 8 seconds.
  EXPECT_FALSE(process_gone(fake_pid)) << "ended before the bound";
  // Waits far longer than the 8 seconds allowed, so a late end shows up as late and not as a
  // process that never ended.
  EXPECT_TRUE(testing::wait_until([&] { return process_gone(fake_pid); }, 30s));
  EXPECT_LT(platform::mono_now() - killed_at, 8s);
}

// What a screen recording with `program` needs and this machine lacks.
std::optional<std::string> missing_for_screen(const std::string& program) {
  // Sound is not asked for, since the tests that call this record the picture alone. On Windows
  // the program must exist as a file; elsewhere a display is what counts.
  if (platform::is_windows) {
    if (!platform::path_exists(program)) return "ffmpeg.exe beside the tests (scripts/fetch-windows-ffmpeg)";
  } else if (!platform::get_env("DISPLAY")) {
    return "Xvfb (scripts/services.sh)";
  }
  return std::nullopt;
}

// "Kein Ton": a file with the picture alone is the whole recording.
TEST_F(RealRecordingTest, ARecordingWithoutSoundIsSavedWhole) {
  config_.ffmpeg_path = testing::real_ffmpeg();
  const auto missing = missing_for_screen(config_.ffmpeg_path);
  RAVELO_REQUIRE_ENVIRONMENT(!missing, missing.value_or(""));
  config_.sound = "none";
  start_recording(recording_, config_, status_);
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  ASSERT_TRUE(pictured_soon(path));
  platform::sleep_ms(1000);
  stop_recording(recording_, status_, last_file_);

  EXPECT_EQ(status_, "Aufnahme gespeichert: " + path);
  EXPECT_EQ(last_file_, path);
  auto file = read_mp4_file(path);
  ASSERT_TRUE(file) << file.error().full_text();
  // Asserted, not just expected, because the next line reads the first track.
  ASSERT_EQ(file->tracks.size(), 1u);
  EXPECT_EQ(file->tracks[0].handler, "vide");
}

// The screen only (DirectShow sound cannot be captured under wine), through
// the recorder's own screen input, encoder and container options.
TEST_F(RealRecordingTest, FragmentedScreenRecordingIsFinishedIntoAnOrdinaryMp4) {
  const std::string program = testing::real_ffmpeg();
  const auto missing = missing_for_screen(program);
  RAVELO_REQUIRE_ENVIRONMENT(!missing, missing.value_or(""));
  ASSERT_TRUE(platform::create_directories(config_.output_dir));
  const std::string path = platform::join_path(config_.output_dir, "ravelo-1.mp4");
  const CaptureBackend backend = current_capture_backend();
  // Built by hand and run without a session, so the file stays as FFmpeg wrote it, in fragments,
  // and the finishing can be tested as a step of its own.
  RecordingSettings settings{.fps = 30,
                             .video_input = {"-draw_mouse", "1", "-i", backend.video_input},
                             .sound = {},
                             .preset = "ultrafast",
                             .crf = "27",
                             .output_path = path};
  std::vector<std::string> arguments = {"-hide_banner", "-y"};
  // FFmpeg applies options to the file named after them, so the screen input comes first, then
  // encoder and container options, then the output path. "-t 2" stands after the input and so
  // limits what is written.
  for (const auto& more : {screen_input_arguments(backend, settings),
                           video_output_arguments(settings), container_arguments()}) {
    arguments.insert(arguments.end(), more.begin(), more.end());
  }
  arguments.insert(arguments.end(), {"-t", "2", path});
  auto recorded = platform::run_to_completion(program, arguments);
  ASSERT_TRUE(recorded) << recorded.error().full_text();
  ASSERT_EQ(recorded->exit_code, 0) << recorded->err;

  auto fragmented = read_mp4_file(path);
  ASSERT_TRUE(fragmented) << fragmented.error().full_text();
  // Makes sure that there is something to finish: with an ordinary file here, the checks after the
  // finishing would prove nothing.
  EXPECT_TRUE(fragmented->fragmented);
  ASSERT_EQ(fragmented->tracks.size(), 1u);
  EXPECT_EQ(fragmented->tracks[0].handler, "vide");
  EXPECT_NEAR(fragmented->duration_seconds, 2.0, 0.3);

  std::vector<std::string> progress;
  auto finished = finish_recording_file(program, path, fragmented->duration_seconds,
                                        [&](std::string p) { progress.push_back(std::move(p)); });
  ASSERT_TRUE(finished) << finished.error().full_text();
  auto ordinary = read_mp4_file(path);
  ASSERT_TRUE(ordinary) << ordinary.error().full_text();
  EXPECT_TRUE(ordinary->complete);
  EXPECT_FALSE(ordinary->fragmented);
  EXPECT_TRUE(ordinary->index_at_front);
  EXPECT_NEAR(ordinary->duration_seconds, fragmented->duration_seconds, 0.1);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(config_.output_dir)) {
    names.push_back(entry.path().filename().string());
  }
  // The finished file has taken the original's name, and no working copy is left beside it.
  EXPECT_EQ(names, std::vector<std::string>{"ravelo-1.mp4"});
}

TEST_F(RealRecordingTest, WineFfmpegEndsByItselfAndShowsWhy) {
  if (!platform::is_windows) GTEST_SKIP() << "gdigrab and DirectShow";
  RAVELO_REQUIRE_ENVIRONMENT(
      platform::path_exists(platform::join_path(platform::executable_dir(), "ffmpeg.exe")),
      "ffmpeg.exe beside the tests (scripts/fetch-windows-ffmpeg)");
  start_recording(recording_, config_, status_);
  ASSERT_TRUE(recording_) << status_;
  // No stop is sent. The sound input cannot be opened under wine, so FFmpeg gives up and the poll
  // empties the session.
  ASSERT_TRUE(testing::wait_until(
      [&] {
        poll_recording(recording_, status_, last_file_);
        return !recording_;
      },
      60s));
  const std::string failed = "Aufnahme fehlgeschlagen: Es wurde kein Bild aufgenommen. ";
  // Compares the beginning only, since FFmpeg's own reason follows and its wording is not fixed.
  // The next check requires more than ten characters of it.
  EXPECT_EQ(status_.rfind(failed, 0), 0u) << status_;
  EXPECT_GT(status_.size(), failed.size() + 10) << "names FFmpeg's reason";
  // A recording without a picture is neither offered as the last file nor left in the folder.
  EXPECT_FALSE(last_file_);
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::u8path(config_.output_dir)));
}

// FFmpeg 4.1 has no Desktop Duplication and, under wine, no working
// hardware encoder: the plan is gdigrab and x264, which this FFmpeg takes
// (the screen input opens; only DirectShow's sound fails under wine).
TEST_F(RealRecordingTest, WineFfmpeg41RecordsWithGdigrabAndX264) {
  if (!platform::is_windows) GTEST_SKIP() << "gdigrab and DirectShow";
  RAVELO_REQUIRE_ENVIRONMENT(
      platform::path_exists(platform::join_path(platform::executable_dir(), "ffmpeg.exe")),
      "ffmpeg.exe beside the tests (scripts/fetch-windows-ffmpeg)");
  const EncoderSurvey survey = survey_encoders("ffmpeg", true, low_priority_ffmpeg_run(60s));
  EXPECT_TRUE(survey.capabilities.has_video_encoder("libx264"));
  EXPECT_TRUE(survey.capabilities.has_filter("scale"));
  EXPECT_FALSE(survey.capabilities.has_filter("ddagrab"));
  EXPECT_TRUE(survey.working_hardware.empty());
  // "Automatisch" leaves the choice to the plan. With no working hardware encoder and no ddagrab
  // filter in the survey, it has to settle on x264 and the older screen input.
  const VideoPlan plan = plan_video({survey.capabilities, survey.working_hardware, true},
                                    "Automatisch", "Mittel", 30, nullptr);
  EXPECT_EQ(plan.encoder, "libx264");
  EXPECT_FALSE(plan.desktop_duplication);

  // Started directly with the plan checked above, so the log belongs to exactly that choice of
  // encoder and screen input.
  auto session = begin_recording(recording_request(config_), plan, disk_limits());
  ASSERT_TRUE(session) << session.error().full_text();
  std::optional<RecordingOutcome> outcome;
  // The condition also stores the outcome, whose log is needed after the wait. FFmpeg ends by
  // itself here too, because of the sound.
  ASSERT_TRUE(testing::wait_until([&] { return (outcome = ended_recording(*session)).has_value(); }, 60s));
  // The screen input must show up as opened in the log, which places the failure after it. The
  // second check makes sure that this old FFmpeg knows the options it was given.
  EXPECT_NE(outcome->log.find("Input #0, gdigrab, from 'desktop'"), std::string::npos) << outcome->log;
  EXPECT_EQ(outcome->log.find("Unrecognized option"), std::string::npos) << outcome->log;
}

}  // namespace
}  // namespace ravelo
