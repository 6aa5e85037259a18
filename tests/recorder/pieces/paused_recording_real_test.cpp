/*
 * Records the X display and a PulseAudio monitor with FFmpeg in several pieces, as pausing and
 * resuming does, and checks what the join leaves on disk. A session from begin_recording is turned
 * into a RecordingPieces, ended by end_piece at a pause, and replaced by a session from
 * begin_piece on resume. Finished pieces gather in the fixture's pieces_, which
 * end_paused_recording then consumes. The joined length is held against the pieces' own durations,
 * the recorder's count and the steady clock. Other cases leave the pieces unjoined or let the join
 * fail, and expect them to play by themselves.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "main/state/settings_request.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "recorder/finishing/recording_verdict.h"
#include "recorder/mp4/mp4_file.h"
#include "recorder/pieces/paused_recording.h"
#include "recorder/pieces/recording_time.h"
#include "test_support.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;
using testing::EnvGuard;
using testing::TempDir;

// Going through a double-based duration keeps the fractions; a cast to whole seconds would turn
// 1.9 s into 1.
double seconds(std::chrono::steady_clock::duration span) {
  return std::chrono::duration<double>(span).count();
}

// Sorted because directory_iterator gives no order, and the results are compared as whole vectors.
// A folder that does not exist throws and so fails the test.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A fact must match as a whole entry of the probe's list, not as a part of one. Both tracks are
// required, so a file with a picture but no sound fails.
bool plays_with_picture_and_sound(const std::string& path) {
  const auto facts = testing::probe_media(path);
  const auto has = [&](const char* fact) { return std::find(facts.begin(), facts.end(), fact) != facts.end(); };
  return has("codec_type=video") && has("codec_type=audio");
}

// Holds the state of one paused recording. A test must fill pieces_ from its first session before
// it calls record_piece or resume, since both dereference it.
class PausedRecordingTest : public ::testing::Test {
 protected:
  // The initializers may use dir_ because it is declared before the guards. With HOME and
  // XDG_CONFIG_HOME inside the temporary folder, lookups through these variables do not reach the
  // user's own files.
  PausedRecordingTest()
      : home_("HOME", dir_.file("home")), config_home_("XDG_CONFIG_HOME", dir_.file("config")) {
    // A quote and a backslash in the folder: the join's list must carry both.
    config_.output_dir = dir_.file("it's a \\ folder");
    config_.ffmpeg_path = "ffmpeg";
    config_.fps = 30;
    config_.quality = "Niedrig";
    // PulseAudio offers what is played into a sink as a source with ".monitor" added to its name,
    // so the default here records from "test_sink.monitor".
    config_.audio_input = platform::get_env("RAVELO_TEST_SINK").value_or("test_sink") + ".monitor";
  }

  // Only looks whether both variables are set; a server that does not answer shows up later, as a
  // failed begin_recording or a wait that runs out.
  bool environment() const {
    return platform::get_env("DISPLAY") && platform::get_env("PULSE_SERVER");
  }

  // Lets the running piece record `span` of pictures, then ends it.
  FinishedPiece record_piece(RecordingSession& session, std::chrono::milliseconds span) {
    // The file is read again and again while FFmpeg still writes it, for up to 20 s. The span
    // therefore starts at the first picture on disk, not at the start of FFmpeg, and the piece
    // comes out longer than the span.
    EXPECT_TRUE(testing::wait_until(
        [&] {
          auto file = read_mp4_file(session.output_path());
          return file && holds_picture(*file);
        },
        20s));
    platform::sleep_ms(static_cast<int>(span.count()));
    auto piece = end_piece(session, pieces_->first.output_path);
    EXPECT_TRUE(piece) << "no picture in " << session.output_path();
    // Without a picture the test has already failed; the empty piece only lets it run on to its
    // other checks.
    return piece.value_or(FinishedPiece{});
  }

  // Starts the next piece and hands its session over. The count goes up after the command is
  // built, so next_piece_command still sees the number of pieces begun before this one.
  RecordingSession resume() {
    auto next = begin_piece(next_piece_command(*pieces_), pieces_->output_dir, pieces_->limits);
    EXPECT_TRUE(next) << next.error().full_text();
    ++pieces_->started;
    return std::move(*next);
  }

  // Declared first, so destroyed last: the folder outlives the guards and the pieces that refer to
  // it.
  TempDir dir_;
  EnvGuard home_;
  EnvGuard config_home_;
  ClientConfig config_;
  std::optional<RecordingPieces> pieces_;
};

// Three pieces with two pauses between them, joined and measured four ways: by the pieces, the
// recorder's count, the clock and the finished file.
TEST_F(PausedRecordingTest, LinuxTwoPausesGiveOneFileAsLongAsItsPieces) {
  if (platform::is_windows) GTEST_SKIP() << "x11grab and PulseAudio";
  RAVELO_REQUIRE_ENVIRONMENT(environment(), "Xvfb and PulseAudio (scripts/services.sh)");
  auto first = begin_recording(recording_request(config_));
  ASSERT_TRUE(first) << first.error().full_text();
  const std::string path = first->output_path();
  // Must come before the session is moved into running below; the path above is copied out early
  // for the same reason.
  pieces_ = pieces_of(*first);

  const auto started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration paused{};
  std::vector<double> piece_seconds;  // each as the join lays it: cut at its pause and to its shorter track
  double counted = 0;                 // as the recorder counts them
  RecordingSession running = std::move(*first);
  for (int n = 0; n < 3; ++n) {
    pieces_->finished.push_back(record_piece(running, 1500ms));
    counted += pieces_->finished.back().recorded_seconds;
    auto file = read_mp4_file(pieces_->finished.back().path);
    ASSERT_TRUE(file);
    const double end = pieces_->finished.back().end_seconds.value_or(file->duration_seconds);
    // The first two pieces end at a pause and count up to their cut, the last one to its full
    // length. If a piece's end is 1.9 s and its cut 1.6 s, 1.6 is added. A missing cut adds 0,
    // which makes the sum too short and the comparison with the joined file fail.
    piece_seconds.push_back(std::min(end, n < 2 ? piece_cut_seconds(*file).value_or(0) : file->duration_seconds));
    // Leaves the loop after the third piece without resuming, so no session is running when the
    // join begins.
    if (n == 2) break;
    const auto pause_began = std::chrono::steady_clock::now();
    platform::sleep_ms(1000);
    // Only the sleep counts as paused. Waiting for the first picture, ending a piece and starting
    // the next stay in the unpaused time, which makes it a generous upper limit for the joined
    // length.
    paused += std::chrono::steady_clock::now() - pause_began;
    running = resume();
  }
  const auto stopped = std::chrono::steady_clock::now();
  // Taken before the join, when the folder must hold the three pieces and nothing else.
  const std::vector<std::string> piece_names = names_in(config_.output_dir);
  EXPECT_EQ(piece_names.size(), 3u);

  // Stopped while paused: the join alone.
  const RecordingOutcome outcome =
      end_paused_recording(std::move(*pieces_), std::nullopt, RecordingEnd::stopped, std::nullopt);
  EXPECT_EQ(outcome.status, "Aufnahme gespeichert: " + path);
  EXPECT_EQ(outcome.saved_file, path);
  // The joined file takes over the first piece's name, so that name alone may remain.
  EXPECT_EQ(names_in(config_.output_dir),
            std::vector<std::string>{std::filesystem::path(path).filename().string()})
      << "pieces, cuts and the list are gone";
  EXPECT_TRUE(plays_with_picture_and_sound(path));
  auto joined = read_mp4_file(path);
  ASSERT_TRUE(joined);
  EXPECT_TRUE(joined->complete);
  EXPECT_FALSE(joined->fragmented);
  EXPECT_TRUE(joined->index_at_front);
  double expected = 0;
  for (double s : piece_seconds) expected += s;
  EXPECT_NEAR(joined->duration_seconds, expected, 0.2);
  // Against the clock: never longer than the time not paused; shorter than
  // the pieces' recorded time by what the cuts drop (what FFmpeg recorded
  // after each asked pause, piece_run_on) and the start of each FFmpeg run.
  const double unpaused = seconds(stopped - started - paused);
  std::printf("# joined %.3f s; pieces %.3f s; recorded %.3f s by the recorder's count, "
              "%.3f s by the clock minus %.3f s of pauses = %.3f s\n",
              joined->duration_seconds, expected, counted, seconds(stopped - started),
              seconds(paused), unpaused);
  EXPECT_LE(joined->duration_seconds, unpaused + 0.2);
  EXPECT_LE(joined->duration_seconds, counted + 0.2);
  const double run_on = std::chrono::duration<double>(piece_run_on).count();
  // The lower limit allows the loss once for each of the three pieces. With a piece_run_on of 0.5
  // s, a count of 6.0 s would have to give at least 6.0 - 3 * 1.4 = 1.8 s.
  EXPECT_GE(joined->duration_seconds, counted - 3 * (run_on + 0.9));
}

// Fifteen resumes in one recording: the joined file holds what the window
// counted, within 0.15 s a piece (each resume used to lose 0.3-0.4 s).
TEST_F(PausedRecordingTest, LinuxFifteenResumesKeepTheCountedTime) {
  if (platform::is_windows) GTEST_SKIP() << "x11grab and PulseAudio";
  RAVELO_REQUIRE_ENVIRONMENT(environment(), "Xvfb and PulseAudio (scripts/services.sh)");
  auto first = begin_recording(recording_request(config_));
  ASSERT_TRUE(first) << first.error().full_text();
  const std::string path = first->output_path();
  pieces_ = pieces_of(*first);
  RecordingSession running = std::move(*first);
  // Fifteen resumes make sixteen pieces: the loop runs from 0 to 15 and breaks before a sixteenth
  // resume.
  constexpr int resumes = 15;
  double since_asked = 0;  // each piece from its start (or resume) being asked to its pause
  for (int n = 0;; ++n) {
    const auto began = running.started_at();
    EXPECT_TRUE(testing::wait_until(
        [&] {
          auto file = read_mp4_file(running.output_path());
          return file && holds_picture(*file);
        },
        20s));
    platform::sleep_ms(500);
    // Taken before end_piece, so the time FFmpeg needs to finish does not count as recorded.
    const auto asked = platform::mono_now();
    since_asked += seconds(asked - began);
    const auto first_progress = running.log().first_progress_at();
    auto piece = end_piece(running, pieces_->first.output_path);
    ASSERT_TRUE(piece) << "no picture in " << running.output_path();
    // Serves the printed figures only. The check for two tracks guards the indexing below, and the
    // block has to stand before the piece is moved away.
    if (auto file = read_mp4_file(piece->path); file && file->tracks.size() == 2) {
      std::printf("# piece %2d: %.3f s from its start asked to its pause, first statistics after %.3f s, "
                  "counted %.3f s, picture %.3f s, sound %.3f s\n",
                  n + 1, seconds(asked - began), first_progress ? seconds(*first_progress - began) : -1.0,
                  piece->shown_seconds, file->tracks[0].duration_seconds, file->tracks[1].duration_seconds);
    }
    pieces_->finished.push_back(std::move(*piece));
    if (n == resumes) break;
    running = resume();
  }
  // Summed now because the join below takes the pieces by move.
  double counted = 0;
  for (double s : pieces_->shown_seconds()) counted += s;
  const RecordingOutcome outcome =
      end_paused_recording(std::move(*pieces_), std::nullopt, RecordingEnd::stopped, std::nullopt);
  auto joined = read_mp4_file(path);
  ASSERT_TRUE(joined);
  std::printf("# %d resumes: joined %.3f s; counted by the window %.3f s (%.3f s lost a resume); "
              "from each start asked to its pause %.3f s (%.3f s a resume)\n",
              resumes, joined->duration_seconds, counted, (counted - joined->duration_seconds) / resumes,
              since_asked, (since_asked - joined->duration_seconds) / resumes);
  EXPECT_EQ(outcome.status, "Aufnahme gespeichert: " + path);
  // The allowance is per piece, not per resume: 0.15 * 16 = 2.4 s over the whole recording.
  EXPECT_NEAR(joined->duration_seconds, counted, 0.15 * (resumes + 1));
  EXPECT_LE(joined->duration_seconds, since_asked + 0.2);
  EXPECT_TRUE(plays_with_picture_and_sound(path));
}

TEST_F(PausedRecordingTest, LinuxPiecesPlayWhenNothingJoinsThem) {
  if (platform::is_windows) GTEST_SKIP() << "x11grab and PulseAudio";
  RAVELO_REQUIRE_ENVIRONMENT(environment(), "Xvfb and PulseAudio (scripts/services.sh)");
  auto first = begin_recording(recording_request(config_));
  ASSERT_TRUE(first) << first.error().full_text();
  pieces_ = pieces_of(*first);
  RecordingSession running = std::move(*first);
  pieces_->finished.push_back(record_piece(running, 1000ms));
  running = resume();
  pieces_->finished.push_back(record_piece(running, 1000ms));
  // While paused no FFmpeg runs, so a killed recorder leaves exactly this.
  pieces_.reset();
  // Read from the folder, not from pieces_, since only the files are left after a kill.
  const std::vector<std::string> names = names_in(config_.output_dir);
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names) {
    EXPECT_TRUE(plays_with_picture_and_sound(platform::join_path(config_.output_dir, name))) << name;
  }
}

TEST_F(PausedRecordingTest, FailedJoinKeepsThePiecesAndNamesThem) {
  if (platform::is_windows) GTEST_SKIP() << "x11grab and PulseAudio";
  RAVELO_REQUIRE_ENVIRONMENT(environment(), "Xvfb and PulseAudio (scripts/services.sh)");
  auto first = begin_recording(recording_request(config_));
  ASSERT_TRUE(first) << first.error().full_text();
  const std::string path = first->output_path();
  pieces_ = pieces_of(*first);
  RecordingSession running = std::move(*first);
  pieces_->finished.push_back(record_piece(running, 1000ms));
  running = resume();
  // Copied now, while running is still the second session; the status is searched for this path
  // later.
  const std::string second = running.output_path();
  pieces_->finished.push_back(record_piece(running, 1000ms));
  // A program that is no FFmpeg for the join: the pieces must stay.
  pieces_->first.program = testing::fake_ffmpeg_path();
  // Has to live until the join has returned, as the fake program is started in there. Both pieces
  // were recorded before the program was swapped.
  EnvGuard exit_code("FAKE_FFMPEG_EXIT", std::string("1"));
  const RecordingOutcome outcome =
      end_paused_recording(std::move(*pieces_), std::nullopt, RecordingEnd::stopped, std::nullopt);
  EXPECT_NE(outcome.status.find("Aufnahme in Stücken gespeichert"), std::string::npos) << outcome.status;
  EXPECT_NE(outcome.status.find(path), std::string::npos) << outcome.status;
  EXPECT_NE(outcome.status.find(second), std::string::npos) << outcome.status;
  // With no joined file, the outcome points to the first piece, which lies under the path the
  // recording began with.
  EXPECT_EQ(outcome.saved_file, path);
  EXPECT_TRUE(plays_with_picture_and_sound(path));
  EXPECT_TRUE(plays_with_picture_and_sound(second));
  // Two files means the pieces alone: a leftover list or half-written join would raise the count.
  EXPECT_EQ(names_in(config_.output_dir).size(), 2u);
}

}  // namespace
}  // namespace ravelo
