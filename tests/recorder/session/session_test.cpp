/*
 * Runs recording sessions against a fake FFmpeg and checks the German status text, the remembered
 * last file and what is left in the output folder. The fixture keeps configuration and videos in a
 * temporary folder and steers the fake through FAKE_FFMPEG_ environment variables, which the tests
 * set before a start because a child process receives its environment when it is launched. A start
 * fills the optional session; a stop or repeated polling empties it again and leaves the result in
 * the status, last file and details. A few tests call the session functions directly, to pass disk
 * limits or a thread starter or to watch progress messages. Helpers further down read MP4 boxes to
 * tell a file finished where it lay from one replaced by a copy.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

#include "config/config_storage.h"
#include "main/state/settings_request.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "platform/text.h"
#include "recorder/capture/capture_command.h"
#include "recorder/ffmpeg/ffmpeg_probe.h"
#include "recorder/mp4/mp4_file.h"
#include "recorder/session/session.h"
#include "session_steps.h"
#include "test_support.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;
using testing::EnvGuard;
using testing::TempDir;

// Compared as a whole with the status, so a change of wording in the program has to be made here
// too.
const std::string not_found =
    "Aufnahme konnte nicht gestartet werden: FFmpeg wurde nicht gefunden. Unter Linux bitte "
    "ffmpeg installieren; unter Windows ffmpeg.exe in den PATH legen oder den Pfad eintragen.";

// Expected as the very last bytes of the file once a destroyed session has let the fake finish
// writing.
constexpr const char* complete_marker = "FAKE-FFMPEG-COMPLETE\n";

// The size check has to come first: with a 3-byte text and a 5-byte end the unsigned subtraction
// would wrap around and compare() would throw.
bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Needs no size check, because compare() clips the length to what the text has; a text shorter
// than the start simply compares unequal.
bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// A recording against the fake FFmpeg with everything the user owns
// (configuration, videos) inside a temporary folder.
class SessionTest : public ::testing::Test {
 protected:
  // The two folder guards take their paths from dir_, which works because dir_ is declared, and
  // therefore built, before them.
  SessionTest()
      : home_("HOME", dir_.file("home")),
        config_home_("XDG_CONFIG_HOME", dir_.file("config")) {
    // Unsets what the surrounding environment may carry for the fake. This has to run before the
    // mode is set below, or it would take that setting away again.
    for (const auto& name : testing::fake_ffmpeg_variables()) cleared_.emplace_back(name, std::nullopt);
    // The folder is named but not created here. Tests rely on that when they check whether a start
    // made it.
    config_.output_dir = dir_.file("out");
    config_.ffmpeg_path = testing::fake_ffmpeg_path();
    config_.fps = 30;
    config_.quality = "Mittel";
    config_.audio_input = "default";
    set("FAKE_FFMPEG_MODE", "record");
    // Each test probes the fake anew, whatever an earlier one left cached.
    ffmpeg_probes().forget(config_.ffmpeg_path);
  }

  // Ends a session that a failed assertion left running, while the temporary folder and the
  // environment guards still exist.
  ~SessionTest() override { recording_.reset(); }

  // The value stays until the fixture is destroyed. Cases inside a loop use a local EnvGuard
  // instead, so that one case does not leak into the next.
  void set(const std::string& name, const std::string& value) {
    guards_.emplace_back(name, value);
  }

  // Returns nothing: a failed start shows as an empty recording_ with the reason in status_, which
  // is why the tests print status_ when they assert on recording_.
  void start() { start_recording(recording_, config_, status_); }

  void use_playable_fixtures(bool copy_works = true) {
    set("FAKE_FFMPEG_RECORD_FROM", testing::mp4_fixture("fragmented.mp4"));
    // Without this variable, which the constructor cleared, the finishing copy of the fake fails;
    // FailedFinishingKeepsThePlayableFragmentedFile depends on that.
    if (copy_works) set("FAKE_FFMPEG_COPY_FROM", testing::mp4_fixture("faststart.mp4"));
  }

  // A recording whose file plays (the fake writes an MP4) and whose
  // finishing copy works unless `copy_works` is false. Its path.
  std::string start_playable(bool copy_works = true) {
    use_playable_fixtures(copy_works);
    start();
    // A fatal assertion cannot be used in a function that returns a string, so an empty path tells
    // the caller, which then asserts on it.
    if (!recording_) return {};
    platform::sleep_ms(300);
    return recording_->output_path();
  }
  // May be called while idle; the first test requires that to change neither the status nor the
  // last file.
  void stop() { stop_recording(recording_, status_, last_file_); }

  // Polls as the frames do until the session is gone.
  bool poll_until_ended(std::chrono::milliseconds limit = 30s) {
    // False means the limit passed with the session still in recording_. On true the status, last
    // file and details hold the outcome.
    return testing::wait_until(
        [&] {
          poll_recording(recording_, status_, last_file_, details_);
          return !recording_;
        },
        limit);
  }

  // A file that does not exist at the first look counts as grown as soon as it appears, even with
  // length 0. One that had 100 bytes must reach at least 101.
  bool file_grows(const std::string& path) {
    auto before = platform::file_length(path);
    return testing::wait_until(
        [&] {
          auto now = platform::file_length(path);
          return now && (!before || *now > *before);
        },
        30s);
  }

  // Declared first and so destroyed last: the session and the guards below are gone before the
  // folder is removed.
  TempDir dir_;
  EnvGuard home_;
  EnvGuard config_home_;
  // A deque appends without moving the elements it already holds, so the guards need not be
  // copyable or movable.
  std::deque<EnvGuard> cleared_;
  std::deque<EnvGuard> guards_;
  ClientConfig config_;
  // Holds a value while a recording runs; stopping it or noticing its end empties it.
  std::optional<RecordingSession> recording_;
  std::string status_ = "Bereit";
  // Changes when a recording was kept, even an incomplete one. An outcome without a usable picture
  // leaves the earlier value alone.
  std::optional<std::string> last_file_;
  // The error output as FFmpeg wrote it, including the final newline that the status text drops.
  std::string details_;
};

// A second start must leave the running session and its file alone. The status is replaced by a
// marker first, because a start that wrote the same text again would otherwise go unnoticed.
TEST_F(SessionTest, StartWhileRecordingAndStopWhileIdleChangeNothing) {
  stop();
  EXPECT_EQ(status_, "Bereit");
  EXPECT_FALSE(last_file_);

  start();
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  status_ = "marker";
  start();
  ASSERT_TRUE(recording_);
  EXPECT_EQ(recording_->output_path(), path);
  EXPECT_EQ(status_, "marker");
}

// The program has to be checked before the output folder is created, so a refused start leaves
// nothing behind. The blank name must fail as it stands and not fall back to a default program.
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
    EnvGuard version("FAKE_FFMPEG_VERSION_EXIT", std::string(c.version_exit));
    config_.ffmpeg_path = c.program;
    // Drops a remembered probe of this program, so that the exit code set for this case decides
    // and not an earlier answer.
    ffmpeg_probes().forget(c.program);
    status_ = "Bereit";
    start();
    EXPECT_FALSE(recording_);
    EXPECT_EQ(status_, not_found);
    EXPECT_FALSE(platform::path_exists(config_.output_dir));
  }
}

// A regular file stands where the parent folder would have to be, so creating the folder fails.
// The padding around the path must be gone in the message.
TEST_F(SessionTest, OutputFolderThatCannotBeMadeNamesFolderAndOsError) {
  const std::string blocker = dir_.file("blocker");
  testing::write_file_bytes(blocker, "a file, not a folder");
  config_.output_dir = "  " + platform::join_path(blocker, "videos") + " ";
  start();
  EXPECT_FALSE(recording_);
  const std::string prefix = "Aufnahme konnte nicht gestartet werden: Zielordner kann nicht "
                             "erstellt werden: " +
                             platform::join_path(blocker, "videos") + ": ";
  EXPECT_TRUE(starts_with(status_, prefix)) << status_;
  // Clamping the position keeps substr() from throwing when the status is shorter than the prefix;
  // the comparison below then fails normally.
  const std::string os_text = status_.substr(std::min(prefix.size(), status_.size()));
  // Repeats the failing call to get the error text of this system, since the wording and number
  // differ between platforms.
  auto made = platform::create_directories(platform::join_path(blocker, "videos"));
  ASSERT_FALSE(made);
  EXPECT_EQ(os_text, made.error().short_text());
  EXPECT_NE(os_text.find(" (os error "), std::string::npos);
}

// A failed save is a warning, not a reason to refuse: the recording has to run on and its file has
// to grow.
TEST_F(SessionTest, FailedConfigurationSaveLeavesRecordingRunning) {
  auto roaming = platform::known_folder(platform::KnownFolder::roaming_app_data);
  const std::string config_dir = platform::join_path(roaming.value_or("."), "ravelo");
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::u8path(config_dir), ignored);
  // The parent folder has to exist, or the blocking file could not be written into it.
  if (roaming) {
    ASSERT_TRUE(platform::create_directories(*roaming));
  }
  // A plain file under the name of the configuration folder makes creating that folder fail; the
  // two assertions below confirm that the obstacle is in place.
  testing::write_file_bytes(config_dir, "in the way");
  ASSERT_FALSE(platform::is_directory(config_dir));
  ASSERT_TRUE(platform::path_exists(config_dir));

  start();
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

// Reading the configuration back and comparing it whole covers each compared field, and the folder
// guards keep it away from the user's own settings.
TEST_F(SessionTest, SuccessfulStartSavesConfigurationAndShowsPath) {
  start();
  ASSERT_TRUE(recording_) << status_;
  EXPECT_EQ(status_, "Aufnahme läuft: " + recording_->output_path());
  EXPECT_EQ(load_config(), config_);
  const auto path = std::filesystem::u8path(recording_->output_path());
  EXPECT_EQ(path.parent_path(), std::filesystem::u8path(config_.output_dir));
  EXPECT_TRUE(starts_with(path.filename().string(), "ravelo-"));
  EXPECT_EQ(path.extension(), ".mp4");
  EXPECT_TRUE(file_grows(recording_->output_path()));
}

std::string fixture(const std::string& name) { return testing::mp4_fixture(name); }

// A folder that does not exist gives an empty list through the error code instead of an exception.
// Comparing with an empty list therefore accepts both an empty folder and one that was never made.
std::vector<std::string> folder_names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder), ec)) {
    // u8string() yields char8_t characters from C++20 on, hence the cast to plain char; the bytes
    // stay UTF-8.
    names.push_back(reinterpret_cast<const char*>(entry.path().filename().u8string().c_str()));
  }
  return names;
}

std::string file_name(const std::string& path) {
  return reinterpret_cast<const char*>(std::filesystem::u8path(path).filename().u8string().c_str());
}

// The top-level boxes of a small file (32-bit sizes): offset and type.
std::vector<std::pair<std::size_t, std::string>> top_boxes(const std::string& bytes) {
  std::vector<std::pair<std::size_t, std::string>> boxes;
  std::size_t at = 0;
  // A box starts with four bytes of size and four of type, so fewer than 8 remaining bytes cannot
  // hold another header.
  while (at + 8 <= bytes.size()) {
    // Goes through unsigned char first: a byte such as 0xF0 in a signed char would otherwise widen
    // to 0xFFFFFFF0 and spoil the size.
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    // The size is big-endian and includes the header: the bytes 00 00 01 20 give 288, so the next
    // box starts 288 bytes further on.
    const std::uint32_t size = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
    boxes.emplace_back(at, bytes.substr(at + 4, 4));
    // A size below 8 cannot lead to the next box, and 0 would loop here forever. The box itself is
    // already in the list.
    if (size < 8) break;
    at += size;
  }
  return boxes;
}

// The recording `fragmented` finished where it lay: an ordinary MP4 of the
// same tracks and length, each media box where it was, byte for byte.
void expect_finished_in_place(const std::string& path, const std::string& fragmented) {
  auto before = read_mp4_file(fragmented);
  auto after = read_mp4_file(path);
  // A fatal failure here leaves this helper but not the calling test, which goes on with its next
  // line.
  ASSERT_TRUE(before && after);
  EXPECT_TRUE(after->complete);
  EXPECT_FALSE(after->fragmented);
  ASSERT_EQ(after->tracks.size(), before->tracks.size());
  EXPECT_NEAR(after->duration_seconds, before->duration_seconds, 0.1);
  const std::string old_bytes = testing::read_file_bytes(fragmented);
  const std::string new_bytes = testing::read_file_bytes(path);
  const auto old_boxes = top_boxes(old_bytes);
  int media = 0;
  for (std::size_t i = 0; i < old_boxes.size(); ++i) {
    if (old_boxes[i].second != "mdat") continue;
    // A box reaches to the start of the next one, or to the end of the file if it is the last.
    // With boxes at 0, 40 and 900 and the mdat at 40, bytes 40 to 899 are compared, header
    // included.
    const std::size_t end = i + 1 < old_boxes.size() ? old_boxes[i + 1].first : old_bytes.size();
    const std::size_t at = old_boxes[i].first;
    // Uses the same offset in both files, so media that was kept but moved would fail as well.
    EXPECT_EQ(new_bytes.compare(at, end - at, old_bytes, at, end - at), 0) << "mdat at " << at;
    ++media;
  }
  // Without this a fixture lacking an mdat box would pass with nothing compared.
  EXPECT_GT(media, 0);
}

// The fixture with its first trun of a version the in-place finish does not
// know (the box reader does not look at it): the copy has to do.
std::string unknown_layout_fixture(const std::string& path) {
  std::string bytes = testing::read_file_bytes(fixture("fragmented.mp4"));
  const std::size_t trun = bytes.find("trun");
  // The version byte of a trun box comes directly after its four-letter type, hence the offset of
  // 4.
  bytes[trun + 4] = 2;
  testing::write_file_bytes(path, bytes);
  return path;
}

// The expected status joins the missing picture, the explained cause and FFmpeg's own words
// without the last newline, while the details keep the text unchanged.
TEST_F(SessionTest, FfmpegEndingByItselfIsExplainedAndNothingIsKeptWithoutAPicture) {
  struct Case {
    const char* why;
    std::string exit_text;
    std::string expected_status;
    std::string expected_details;
  };
  const Case cases[] = {
      {"disk full", "[mp4 @ 0x1] Error writing trailer: No space left on device\n",
       "Aufnahme fehlgeschlagen: Es wurde kein Bild aufgenommen. Der Datenträger ist voll: die "
       "Aufnahme konnte nicht vollständig gespeichert werden. (FFmpeg: [mp4 @ 0x1] Error writing "
       "trailer: No space left on device)",
       "[mp4 @ 0x1] Error writing trailer: No space left on device\n"},
      {"unknown error", "Something odd happened\nlast words\n",
       "Aufnahme fehlgeschlagen: Es wurde kein Bild aufgenommen. FFmpeg wurde unerwartet "
       "beendet. (FFmpeg: Something odd happened\nlast words)",
       "Something odd happened\nlast words\n"},
      {"no error output", "",
       "Aufnahme fehlgeschlagen: Es wurde kein Bild aufgenommen. FFmpeg wurde ohne eine Meldung "
       "beendet.",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EnvGuard after("FAKE_FFMPEG_EXIT_AFTER_MS", std::string("0"));
    EnvGuard text("FAKE_FFMPEG_EXIT_TEXT", c.exit_text);
    // Set to an earlier recording to show that a failed one does not replace it.
    last_file_ = "earlier.mp4";
    start();
    ASSERT_TRUE(recording_) << status_;
    ASSERT_TRUE(poll_until_ended());
    EXPECT_EQ(status_, c.expected_status);
    EXPECT_EQ(details_, c.expected_details);
    EXPECT_EQ(last_file_, "earlier.mp4");
    EXPECT_EQ(folder_names(config_.output_dir), std::vector<std::string>{});
  }
}

// The fake leaves after 300 ms with a playable file. The recording is reported as incomplete but
// still remembered and finished in place, and the device name in the message comes from FFmpeg's
// error line.
TEST_F(SessionTest, FfmpegEndingByItselfAfterRecordingKeepsWhatPlays) {
  use_playable_fixtures();
  set("FAKE_FFMPEG_EXIT_AFTER_MS", "300");
  set("FAKE_FFMPEG_EXIT_TEXT", "[pulse @ 0x2] test_sink.monitor: Input/output error\n");
  start();
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  ASSERT_TRUE(poll_until_ended());
  EXPECT_TRUE(starts_with(status_, "Aufnahme unvollständig gespeichert: " + path +
                                       ". FFmpeg hat die Aufnahme vorzeitig beendet: Das Audiogerät "
                                       "„test_sink.monitor“"))
      << status_;
  EXPECT_EQ(last_file_, path);
  expect_finished_in_place(path, fixture("fragmented.mp4"));
}

TEST_F(SessionTest, StopOfAPlayableRecordingFinishesItInPlace) {
  const std::string path = start_playable();
  ASSERT_FALSE(path.empty()) << status_;
  std::vector<std::string> progress;
  // Taken out of the fixture so that end_recording() can be called with a progress callback. A
  // moved-from optional still holds a value, so it has to be reset as well.
  RecordingSession session = std::move(*recording_);
  recording_.reset();
  RecordingOutcome outcome = end_recording(std::move(session), [&](std::string p) { progress.push_back(p); });
  EXPECT_EQ(outcome.status, "Aufnahme gespeichert: " + path);
  EXPECT_EQ(outcome.saved_file, path);
  // Not the copy (which would have worked): the media stayed where they were.
  expect_finished_in_place(path, fixture("fragmented.mp4"));
  EXPECT_EQ(folder_names(config_.output_dir), std::vector<std::string>{file_name(path)});
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), "Aufnahme wird beendet …");
}

// The result being byte for byte the faststart fixture proves that the copy was used, since
// finishing in place would have kept the media of the fragmented file.
TEST_F(SessionTest, StopOfARecordingOfAnUnknownLayoutFallsBackToTheCopy) {
  set("FAKE_FFMPEG_RECORD_FROM", unknown_layout_fixture(dir_.file("unknown-layout.mp4")));
  set("FAKE_FFMPEG_COPY_FROM", fixture("faststart.mp4"));
  start();
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  platform::sleep_ms(300);
  stop();
  EXPECT_EQ(status_, "Aufnahme gespeichert: " + path);
  EXPECT_EQ(testing::read_file_bytes(path), testing::read_file_bytes(fixture("faststart.mp4")));
  // Only the recording is left: the temporary copy replaced it.
  EXPECT_EQ(folder_names(config_.output_dir), std::vector<std::string>{file_name(path)});
}

// Neither way of finishing works here: the trun version rules out the one in place and no copy
// source is set. The file must stay exactly as recorded, with no temporary copy beside it.
TEST_F(SessionTest, FailedFinishingKeepsThePlayableFragmentedFile) {
  const std::string fragmented = unknown_layout_fixture(dir_.file("unknown-layout.mp4"));
  set("FAKE_FFMPEG_RECORD_FROM", fragmented);
  start();
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  platform::sleep_ms(300);
  stop();
  EXPECT_TRUE(starts_with(status_, "Aufnahme gespeichert, aber nicht abgeschlossen: " + path +
                                       ". Sie bleibt in Stücken gespeichert (abspielbar)"))
      << status_;
  EXPECT_EQ(last_file_, path);
  EXPECT_EQ(testing::read_file_bytes(path), testing::read_file_bytes(fragmented));
  EXPECT_EQ(folder_names(config_.output_dir), std::vector<std::string>{file_name(path)});
}

// A requested stop must not count as success by itself. The file without a picture is removed and
// the earlier last file stays.
TEST_F(SessionTest, StopWithoutAnyPictureIsNotCalledSaved) {
  // The fake's file is no MP4: as a recording that never got a frame.
  start();
  ASSERT_TRUE(recording_) << status_;
  ASSERT_TRUE(file_grows(recording_->output_path()));
  last_file_ = "earlier.mp4";
  stop();
  EXPECT_EQ(status_, "Aufnahme fehlgeschlagen: Es wurde kein Bild aufgenommen. Die Aufnahme war "
                     "zu kurz (unter einer Sekunde).");
  EXPECT_EQ(last_file_, "earlier.mp4");
  EXPECT_EQ(folder_names(config_.output_dir), std::vector<std::string>{});
}

// Here the stop, not a poll, discovers that FFmpeg is gone. It must report the early end instead
// of taking it for the result of its own request.
TEST_F(SessionTest, FfmpegThatDiedJustBeforeTheStopIsReported) {
  use_playable_fixtures();
  set("FAKE_FFMPEG_EXIT_AFTER_MS", "200");
  set("FAKE_FFMPEG_EXIT_TEXT", "Conversion failed!\n");
  start();
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  // Gone (its error output closed), but no poll has seen it yet.
  ASSERT_TRUE(recording_->log().wait_closed(30s)) << "the fake did not end by itself";
  stop();
  EXPECT_EQ(status_, "Aufnahme unvollständig gespeichert: " + path +
                         ". FFmpeg wurde unerwartet beendet. (FFmpeg: Conversion failed!)");
  EXPECT_EQ(last_file_, path);
}

TEST_F(SessionTest, DeletedOutputFolderIsReported) {
  start();
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  ASSERT_TRUE(file_grows(path));
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::u8path(config_.output_dir), ec);
  // Some systems refuse to delete a folder that contains an open file; the situation under test
  // cannot be produced there.
  if (ec) GTEST_SKIP() << "the open file keeps the folder here: " << ec.message();
  stop();
  EXPECT_TRUE(starts_with(status_, "Aufnahme fehlgeschlagen: Die Datei " + path +
                                       " ist nicht mehr vorhanden"))
      << status_;
  EXPECT_FALSE(last_file_);
}

TEST_F(SessionTest, FloodedLogStaysBoundedAndValid) {
  set("FAKE_FFMPEG_FLOOD", "1");
  use_playable_fixtures();
  start();
  ASSERT_TRUE(recording_) << status_;
  // Looked at again and again while the flood goes on, until it has passed
  // the bound twice over.
  bool passed_limit = false;
  // Stays false after a single violation, so a log that shrinks back later cannot hide it.
  bool held = true;
  int looks = 0;
  const bool flooded = testing::wait_until(
      [&] {
        const std::string log = recording_->log().text();
        // Dropping old output at an arbitrary byte could split a multi-byte character, which the
        // UTF-8 check would reveal.
        held = held && log.size() <= FfmpegLog::max_bytes && text::is_valid_utf8(log);
        // Counts what was appended in total, dropped text included, so it can pass twice the bound
        // while the kept text stays within it.
        passed_limit = passed_limit || recording_->log().total_appended() > 2 * FfmpegLog::max_bytes;
        // A violation ends the wait at once. Looks are counted only after the flood has passed the
        // limit, because the increment is not reached before, so 100 looks fall in the time when
        // text has to be dropped.
        return !held || (passed_limit && ++looks >= 100);
      },
      60s);
  ASSERT_TRUE(held) << "the log grew past its bound or cut a character";
  EXPECT_TRUE(flooded) << (passed_limit ? "looked too seldom" : "the flood stayed below twice the bound");
  const std::string path = recording_->output_path();
  stop();
  // The fixture is shorter than the flood took, so only "kept" is certain.
  EXPECT_EQ(last_file_, path) << status_;
}

// A stop must return even if FFmpeg does not react to the request, whether it is silent or still
// busy, and the file must be kept and the timeout named.
TEST_F(SessionTest, StopIsBoundedWhenFfmpegIgnoresTheRequest) {
  struct Case {
    const char* why;
    const char* on_q;
  };
  const Case cases[] = {
      {"hangs silently", "ignore"},
      {"keeps printing and writing", "ignore_printing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EnvGuard on_q("FAKE_FFMPEG_ON_Q", std::string(c.on_q));
    EnvGuard from("FAKE_FFMPEG_RECORD_FROM", fixture("fragmented.mp4"));
    EnvGuard copy("FAKE_FFMPEG_COPY_FROM", fixture("faststart.mp4"));
    start();
    ASSERT_TRUE(recording_) << status_;
    const std::string path = recording_->output_path();
    platform::sleep_ms(300);
    auto begin = platform::mono_now();
    stop();
    auto waited = platform::mono_now() - begin;
    // The lower limit shows that FFmpeg got its full time, with 100 ms of slack for timing; the
    // upper one leaves 5 s for ending it and finishing the file.
    EXPECT_GE(waited, RecordingSession::finish_limit - 100ms);
    EXPECT_LT(waited, RecordingSession::finish_limit + 5s);
    EXPECT_TRUE(starts_with(status_, "Aufnahme unvollständig gespeichert: " + path)) << status_;
    EXPECT_NE(status_.find("nicht rechtzeitig beendet"), std::string::npos) << status_;
    EXPECT_EQ(last_file_, path);
  }
}

// The counterpart to the previous test: an FFmpeg that needs two seconds to finish must be waited
// for and reported as a normal save.
TEST_F(SessionTest, SlowFinishWithinTheBoundIsNotCutOff) {
  set("FAKE_FFMPEG_FINISH_MS", "2000");
  const std::string path = start_playable();
  ASSERT_FALSE(path.empty()) << status_;
  stop();
  EXPECT_EQ(status_, "Aufnahme gespeichert: " + path);
}

TEST_F(SessionTest, DestroyingARunningSessionFinishesTheFile) {
  start();
  ASSERT_TRUE(recording_) << status_;
  const std::string path = recording_->output_path();
  ASSERT_TRUE(file_grows(path));
  status_ = "unchanged";
  // Runs nothing but the session's destructor, which has to finish the file by itself without a
  // status to report to.
  recording_.reset();
  EXPECT_EQ(status_, "unchanged");
  EXPECT_TRUE(ends_with(testing::read_file_bytes(path), complete_marker));
  // Nothing writes to the file any more: FFmpeg is gone.
  auto length = platform::file_length(path).value_or(0);
  platform::sleep_ms(200);
  EXPECT_EQ(platform::file_length(path).value_or(0), length);
}

TEST_F(SessionTest, StartsWithinOneSecondNeverShareAFile) {
  use_playable_fixtures();
  // No start has run yet that would have created the folder for the files written below.
  ASSERT_TRUE(platform::create_directories(config_.output_dir));
  const std::uint64_t now = platform::unix_seconds_now();
  std::vector<std::string> earlier;
  // Occupies the names of this second and the next two, for example 1000, 1001 and 1002, so a
  // start that falls a little later still meets a taken name.
  for (std::uint64_t s = now; s < now + 3; ++s) {
    earlier.push_back(capture_command(recording_request(config_), s).output_path);
    testing::write_file_bytes(earlier.back(), "earlier recording");
  }
  // Two at once, as two windows of the same user would.
  start();
  ASSERT_TRUE(recording_) << status_;
  std::optional<RecordingSession> other;
  std::string other_status;
  start_recording(other, config_, other_status);
  ASSERT_TRUE(other) << other_status;
  const std::string first = recording_->output_path();
  const std::string second = other->output_path();
  platform::sleep_ms(300);
  stop();
  std::optional<std::string> other_file;
  stop_recording(other, other_status, other_file);

  // Both sessions need names of their own, and the files that were there first must keep their
  // content.
  EXPECT_NE(first, second);
  for (const auto& path : earlier) {
    EXPECT_NE(path, first);
    EXPECT_NE(path, second);
    EXPECT_EQ(testing::read_file_bytes(path), "earlier recording");
  }
  EXPECT_EQ(status_, "Aufnahme gespeichert: " + first);
  EXPECT_EQ(other_status, "Aufnahme gespeichert: " + second);
}

TEST_F(SessionTest, TooLittleFreeSpaceRefusesTheStart) {
  auto free = platform::free_disk_space(dir_.path().string());
  ASSERT_TRUE(free) << free.error().full_text();
  DiskLimits limits;
  limits.to_start = *free + 1024ull * 1024 * 1024 * 1024;  // a terabyte more than there is
  // Called directly because start() has no way to pass limits.
  auto session = begin_recording(recording_request(config_), limits);
  ASSERT_FALSE(session);
  EXPECT_TRUE(starts_with(session.error().full_text(),
                          "Auf dem Laufwerk des Zielordners sind nur noch "))
      << session.error().full_text();
  EXPECT_EQ(folder_names(config_.output_dir), std::vector<std::string>{});
}

TEST_F(SessionTest, FillingDriveStopsTheRecordingAndKeepsIt) {
  set("FAKE_FFMPEG_RECORD_FROM", fixture("fragmented.mp4"));
  DiskLimits limits;
  // Zero lets the start through whatever is free, so that the second limit is the one that acts.
  limits.to_start = 0;
  limits.while_recording = ~0ull;  // always "nearly full"
  auto session = begin_recording(recording_request(config_), limits);
  ASSERT_TRUE(session) << session.error().full_text();
  const std::string path = session->output_path();
  platform::sleep_ms(300);
  std::optional<RecordingOutcome> outcome;
  // Each look asks the session whether it has ended. The outcome is stored from inside the
  // condition, so the successful look is also the one that delivers it.
  ASSERT_TRUE(testing::wait_until([&] { return (outcome = ended_recording(*session)).has_value(); }, 30s));
  EXPECT_TRUE(starts_with(outcome->status, "Aufnahme unvollständig gespeichert: " + path +
                                               ". Die Aufnahme wurde angehalten, weil auf dem "
                                               "Laufwerk nur noch "))
      << outcome->status;
  EXPECT_EQ(outcome->saved_file, path);
  // The in-place finish needs no room beyond the new index.
  expect_finished_in_place(path, fixture("fragmented.mp4"));
}

// The name holds quotes, backslashes, a tab and text that looks like options. Wrong quoting would
// split it or change it, while the spaces added around it must be trimmed.
TEST_F(SessionTest, HostileAudioDeviceNameReachesFfmpegAsOneArgument) {
  const std::string name = "Mic \"Pro\" C:\\dir\\ \" -f lavfi -i x \" \ttail\\";
  config_.audio_input = "  " + name + " ";
  const std::string args_file = dir_.file("args");
  set("FAKE_FFMPEG_ARGS_OUT", args_file);
  start();
  ASSERT_TRUE(recording_) << status_;
  // Built for second 0, so its output path differs from the real one; only the number of arguments
  // is used.
  const std::vector<std::string> expected = capture_command(recording_request(config_), 0).arguments;
  std::vector<std::string> arguments;
  ASSERT_TRUE(testing::wait_until(
      [&] {
        // The fake may still be writing its report, so reading is repeated until enough arguments
        // are there. The exact count is checked afterwards to catch a name split in two.
        arguments = testing::read_reported_arguments(args_file);
        return arguments.size() >= expected.size();
      },
      30s));
  ASSERT_EQ(arguments.size(), expected.size());
  EXPECT_EQ(std::count(arguments.begin(), arguments.end(), (platform::is_windows ? "audio=" : "") + name), 1);
  EXPECT_EQ(arguments.back(), recording_->output_path());
  stop();
}

TEST_F(SessionTest, ReaderThreadThatCannotStartEndsTheNewFfmpeg) {
  const std::string pid_file = dir_.file("pid");
  set("FAKE_FFMPEG_PID_FILE", pid_file);
  // Stands in for a system that is out of threads: it reports failure without running the function
  // it was given.
  ThreadStarter failing = [](std::function<void()>) -> Status {
    return fail(Error("Resource temporarily unavailable"));
  };
  // By this time FFmpeg has already been launched, so the failed start has to end it and remove
  // its file instead of just returning.
  start_recording(recording_, config_, status_, failing);
  EXPECT_FALSE(recording_);
  EXPECT_EQ(status_,
            "Aufnahme konnte nicht gestartet werden: FFmpeg-Ausgabe kann nicht gelesen werden: "
            "Resource temporarily unavailable");
  // The fake was started (it wrote its id), is gone, and its file with it.
  ASSERT_TRUE(testing::wait_until([&] { return platform::path_exists(pid_file); }, 30s));
  EXPECT_EQ(folder_names(config_.output_dir), std::vector<std::string>{});
}

}  // namespace
}  // namespace ravelo
