#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "main/state/format.h"
#include "main/state/recording_flow.h"
#include "platform/fs.h"
#include "recorder/pieces/paused_recording.h"
#include "recorder/pieces/piece_names.h"
#include "recorder/pieces/recording_time.h"
#include "recorder/mp4/mp4_file.h"
#include "ui_test_fixture.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;
using testing::starts_with;

// The figures beside the time are taken when its second changes, and when
// the health line's first figures arrive: once these are in, the frames can
// show a later second of the test's choosing.
class RecordingControls : public testing::UiTest {
 protected:
  // The first whole second after the real clock's, or nothing when the
  // fake's statistics never came.
  std::optional<std::chrono::seconds> figures_settled() {
    const bool settled = testing::wait_until(
        [&] {
          ui_.timer_frame();
          return ui_.state.aids.health && ui_.state.aids.health->figures().has_value();
        },
        30s);
    if (!settled || !ui_.state.recording) return std::nullopt;
    return std::chrono::floor<std::chrono::seconds>(platform::mono_now() - ui_.state.recording->started_at()) + 1s;
  }
  std::string size() const {
    const auto shown = texts_starting("Größe: ");
    return shown.size() == 1 ? shown[0] : std::string();
  }
  static std::string time(std::chrono::seconds second) {
    return "Zeit: " + format_elapsed(static_cast<std::uint64_t>(second.count()));
  }
};

TEST_F(RecordingControls, AClickStartsAndAClickStops) {
  EXPECT_TRUE(ui_.shows("Keine aktive Aufnahme"));
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording);
  ui_.clock = ui_.state.recording->started_at();  // however long the start took
  ui_.frame();
  ui_.clock.reset();
  EXPECT_TRUE(ui_.shows("Zeit: 00:00:00"));
  EXPECT_FALSE(ui_.shows("Keine aktive Aufnahme"));
  EXPECT_EQ(texts_starting("Größe: ").size(), 1u);
  EXPECT_TRUE(ui_.shows("Aufnahme stoppen"));
  const std::string path = ui_.state.recording->output_path();

  ui_.click("Aufnahme stoppen");
  ASSERT_TRUE(ui_.settle());
  EXPECT_FALSE(ui_.state.recording);
  EXPECT_EQ(ui_.state.status, "Aufnahme gespeichert: " + path);
  EXPECT_TRUE(ui_.shows("Keine aktive Aufnahme"));
  EXPECT_TRUE(ui_.shows("Aufnahme starten"));
}

// Pause ends the piece, "Fortsetzen" starts the next; the time stands
// still while paused and says so; the stop joins what was recorded.
TEST_F(RecordingControls, PauseAndResumeBesideTheStartStopButton) {
  EXPECT_FALSE(ui_.shows("Pause"));
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording);
  const std::string path = ui_.state.recording->output_path();
  ASSERT_TRUE(recording_ran_for(1s));
  ui_.click("Pause");
  ASSERT_TRUE(ui_.settle());
  EXPECT_FALSE(ui_.state.recording);
  ASSERT_TRUE(is_paused(ui_.state));
  EXPECT_TRUE(ui_.shows("Fortsetzen"));
  EXPECT_TRUE(ui_.shows("Aufnahme stoppen"));
  EXPECT_EQ(ui_.state.status, "Pausiert: " + path);
  // The window counts what the piece's file holds up to the pause: the
  // fake writes a fixed piece, and ran on piece_run_on past the pause.
  ASSERT_EQ(ui_.state.pieces->finished.size(), 1u);
  const double first = ui_.state.pieces->finished[0].shown_seconds;
  const auto fixture = read_mp4_file(testing::mp4_fixture("fragmented.mp4"));
  ASSERT_TRUE(fixture);
  EXPECT_NEAR(first, kept_piece_seconds(*fixture, std::chrono::duration<double>(piece_run_on).count(), 1.1), 0.2);
  const std::vector<std::string> time = texts_starting("Zeit: ");
  ASSERT_EQ(time.size(), 1u);
  EXPECT_TRUE(starts_with(time[0], "Zeit: " + format_elapsed(static_cast<std::uint64_t>(first)))) << time[0];
  EXPECT_TRUE(time[0].ends_with(" – Pausiert")) << time[0];
  ui_.clock = platform::mono_now() + 1h;
  ui_.frame();
  EXPECT_EQ(texts_starting("Zeit: "), time) << "the paused time does not count";

  ui_.clock.reset();
  ui_.click("Fortsetzen");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording);
  EXPECT_EQ(ui_.state.recording->output_path(), piece_path(path, 2));
  EXPECT_TRUE(ui_.shows("Pause"));
  EXPECT_EQ(ui_.state.status, "Aufnahme läuft: " + path);
  EXPECT_GE(shown_elapsed_seconds(ui_.state, platform::mono_now()), static_cast<std::uint64_t>(first))
      << "counts on from the first piece";

  ui_.click("Pause");
  ASSERT_TRUE(ui_.settle());
  ui_.click("Aufnahme stoppen");
  ASSERT_TRUE(ui_.settle());
  EXPECT_FALSE(recording_active(ui_.state));
  EXPECT_TRUE(ui_.shows("Keine aktive Aufnahme"));
  EXPECT_FALSE(ui_.shows("Fortsetzen"));
  // The fake FFmpeg cannot join (its copy is a fixed file, not as long as
  // the pieces): the pieces stay, and the status names both.
  EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme in Stücken gespeichert")) << ui_.state.status;
  EXPECT_NE(ui_.state.status.find(piece_path(path, 2)), std::string::npos) << ui_.state.status;
  EXPECT_TRUE(platform::path_exists(path));
  EXPECT_TRUE(platform::path_exists(piece_path(path, 2)));
}

// The start waits on a probe, the stop on an FFmpeg finishing its file,
// each held until the test lets it go: meanwhile frames are drawn, the
// button says what is under way, and neither it nor Ctrl+R does anything.
TEST_F(RecordingControls, WhileStartingAndFinishingTheButtonIsBusyAndTheFramesGoOn) {
  const std::string gate = dir_.file("gate");
  set("FAKE_FFMPEG_GATE_FILE", gate);
  struct Phase {
    const char* click;
    const char* busy_caption;
    const char* status_start;
  };
  const Phase phases[] = {
      {"Aufnahme starten", "Wird gestartet…", "Aufnahme läuft: "},
      {"Aufnahme stoppen", "Wird gespeichert…", "Aufnahme gespeichert: "},
  };
  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.click);
    (void)platform::remove_file(gate);
    const bool was_recording = ui_.state.recording.has_value();
    ui_.click(phase.click);
    ui_.frame();
    ASSERT_TRUE(ui_.shows(phase.busy_caption)) << "the job ended before a frame was drawn";
    ui_.click(phase.busy_caption);
    ui_.frame(testing::ctrl_with({testing::r_press()}));
    ui_.frame(FrameInput{{testing::r_release()}});
    EXPECT_TRUE(ui_.shows(phase.busy_caption)) << "still busy: the job is held";
    testing::write_file_bytes(gate, "open");
    ASSERT_TRUE(ui_.settle());
    EXPECT_NE(ui_.state.recording.has_value(), was_recording) << "one toggle, not more";
    EXPECT_TRUE(starts_with(ui_.state.status, phase.status_start)) << ui_.state.status;
  }
  EXPECT_TRUE(ui_.shows("Aufnahme starten"));
}

TEST_F(RecordingControls, StatusRowsShowTheElapsedTimeAndTheFileSize) {
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  const std::string path = ui_.state.recording->output_path();
  ASSERT_TRUE(testing::wait_until([&] { return platform::file_length(path).value_or(0) > 0; }, 30s));
  const auto second = figures_settled();
  ASSERT_TRUE(second) << "no statistics from the fake";
  ui_.clock = ui_.state.recording->started_at() + *second + 100ms;
  ui_.frame();
  EXPECT_TRUE(ui_.shows(time(*second)));
  EXPECT_NE(size(), "Größe: 0.0 KiB");
  EXPECT_TRUE(size().ends_with(" KiB")) << size();
}

// The size beside the time changes with it, once a second, though the file
// grows between: the frames in between then look the same.
TEST_F(RecordingControls, TheSizeChangesWithTheShownSecond) {
  set("FAKE_FFMPEG_RECORD_FROM", std::nullopt);  // a file that grows
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  const std::string path = ui_.state.recording->output_path();
  const auto started = ui_.state.recording->started_at();
  const auto second = figures_settled();
  ASSERT_TRUE(second) << "no statistics from the fake";
  // The frames show the second the test chooses, the file grows as it will.
  ui_.clock = started + *second;
  ui_.timer_frame();
  ASSERT_TRUE(ui_.shows(time(*second)));
  const std::string at_its_start = size();
  const auto length = platform::file_length(path).value_or(0);
  ASSERT_TRUE(testing::wait_until(
      [&] { return format_size(platform::file_length(path).value_or(0)) != format_size(length); }, 30s))
      << "the fake adds 4 KiB every 50 ms";
  ui_.clock = started + *second + 999ms;
  ui_.timer_frame();
  ASSERT_TRUE(ui_.shows(time(*second))) << "still the same second";
  EXPECT_EQ(size(), at_its_start) << "within one second";
  ui_.clock = started + *second + 1s;
  ui_.timer_frame();
  ASSERT_TRUE(ui_.shows(time(*second + 1s)));
  EXPECT_NE(size(), at_its_start) << "the next second shows the grown file";
}

TEST_F(RecordingControls, AFailedStartKeepsTheStartButton) {
  ui_.state.config.ffmpeg_path = dir_.file("no-such-ffmpeg");
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  EXPECT_FALSE(ui_.state.recording);
  EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme konnte nicht gestartet werden: "));
  EXPECT_TRUE(ui_.shows("Keine aktive Aufnahme"));
  EXPECT_TRUE(ui_.shows("Aufnahme starten"));
}

TEST_F(RecordingControls, LastFileLineAppearsOnlyAfterASuccessfulStop) {
  EXPECT_TRUE(texts_starting("Letzte Datei:").empty());

  // FFmpeg ending by itself before any picture leaves no last file.
  set("FAKE_FFMPEG_EXIT_AFTER_MS", "200");
  set("FAKE_FFMPEG_RECORD_FROM", std::nullopt);
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(testing::wait_until(
      [&] {
        ui_.frame();
        return !ui_.state.recording && !ui_.state.finishing;
      },
      30s));
  EXPECT_TRUE(texts_starting("Letzte Datei:").empty());

  set("FAKE_FFMPEG_EXIT_AFTER_MS", std::nullopt);
  set("FAKE_FFMPEG_RECORD_FROM", testing::mp4_fixture("fragmented.mp4"));
  ui_.frame();
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording);
  const std::string path = ui_.state.recording->output_path();
  ui_.click("Aufnahme stoppen");
  ASSERT_TRUE(ui_.settle());
  ASSERT_FALSE(ui_.state.recording);
  EXPECT_EQ(texts_starting("Letzte Datei:"), std::vector<std::string>{"Letzte Datei: " + path});
  // Below the status line.
  const DrawnItem* status = ui_.find(ui_.state.status);
  const DrawnItem* last = ui_.find("Letzte Datei: " + path);
  ASSERT_TRUE(status && last);
  EXPECT_GE(last->min_y, status->max_y);
}

}  // namespace
}  // namespace ravelo
