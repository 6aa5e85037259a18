#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "main/panels/hotkey_panel.h"
#include "main/panels/recent_panel.h"
#include "main/state/format.h"
#include "main/state/recording_flow.h"
#include "main/panels/update.h"
#include "platform/fs.h"
#include "platform/global_hotkey.h"
#include "platform/system.h"
#include "recorder/mp4/mp4_file.h"
#include "ui_test_fixture.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;
using testing::ctrl_with;
using testing::r_press;
using testing::starts_with;

using RecordingAidsUi = testing::UiTest;

FrameInput escape() {
  KeyEvent event;
  event.escape = true;
  FrameInput input;
  input.key_events = {event};
  return input;
}

TEST_F(RecordingAidsUi, CountdownShowsTheSecondsAndCanBeCancelled) {
  // The start-up listing and the encoder survey first: a result of theirs
  // would be a reason for frames of its own.
  ASSERT_TRUE(testing::wait_until(
      [&] {
        ui_.frame();
        return ui_.state.runner->idle() && ui_.state.measurer->idle() && !ui_.state.listing_devices &&
               !ui_.state.encoders.surveying;
      },
      20s));
  ui_.state.config.countdown_seconds = 3;
  struct Case {
    const char* why;
    FrameInput cancel;
  };
  const Case cases[] = {{"Esc", escape()}, {"Ctrl+R again", ctrl_with({r_press()})}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ui_.frame(ctrl_with({r_press()}));
    EXPECT_FALSE(ui_.state.recording);
    EXPECT_TRUE(ui_.shows("3"));
    EXPECT_EQ(ui_.title, "Ravelo – Start in 3");
    ui_.frame();
    EXPECT_TRUE(ui_.shows("Countdown abbrechen"));
    // Settled after the input, the countdown still asks for its frames.
    for (int i = 0; i < settle_frames_after_input; ++i) ui_.timer_frame();
    EXPECT_EQ(ui_.repaint_after, countdown_repaint_interval);
    ui_.frame(c.cancel);
    EXPECT_FALSE(ui_.state.aids.countdown_ends);
    EXPECT_EQ(ui_.state.status, "Countdown abgebrochen.");
    ui_.frame();
    EXPECT_FALSE(ui_.shows("3"));
    EXPECT_FALSE(ui_.state.recording);
    EXPECT_EQ(ui_.title, "Ravelo");
    // And once cancelled, nothing more.
    ASSERT_TRUE(ui_.settle());
    for (int i = 0; i < settle_frames_after_input; ++i) ui_.timer_frame();
    EXPECT_FALSE(ui_.repaint_after);
  }
}

TEST_F(RecordingAidsUi, CountdownEndsInTheStartAndTheButtonCancelsIt) {
  ui_.state.config.countdown_seconds = 3;
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.state.aids.countdown_ends);
  ui_.frame();
  ui_.click("Countdown abbrechen");
  EXPECT_FALSE(ui_.state.aids.countdown_ends);

  // A countdown whose time is up starts the recording in the next frame.
  ui_.frame(ctrl_with({r_press()}));
  ui_.state.aids.countdown_ends = platform::mono_now() - 1ms;
  ui_.frame();
  EXPECT_FALSE(ui_.state.aids.countdown_ends);
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  ui_.clock = ui_.state.recording->started_at();  // however long the start took
  ui_.frame();
  EXPECT_EQ(ui_.title, "Ravelo – Aufnahme 00:00:00");
  ui_.clock.reset();
  // During the recording Ctrl+R stops, with no countdown.
  ui_.frame(ctrl_with({r_press()}));
  EXPECT_FALSE(ui_.state.recording);
  EXPECT_FALSE(ui_.state.aids.countdown_ends);
  ASSERT_TRUE(ui_.settle());
  EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme gespeichert: ")) << ui_.state.status;
}

// The title reads in the task bar what the window shows; the recording's
// file stays out of the recent list until it is finished.
TEST_F(RecordingAidsUi, TitleFollowsPauseAndSavingAndTheFileWaitsForTheEnd) {
  const std::string gate = dir_.file("gate");
  testing::write_file_bytes(gate, "open");
  set("FAKE_FFMPEG_GATE_FILE", gate);
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording);
  const std::string made = ui_.state.recording->output_path();
  ui_.clock = ui_.state.recording->started_at();  // however long the start took
  ui_.frame();
  EXPECT_EQ(ui_.title, "Ravelo – Aufnahme 00:00:00");
  ui_.clock.reset();
  ASSERT_TRUE(recording_ran_for(1s));
  ui_.click("Pause");
  // FFmpeg runs on past the pause and then takes a second to finish: the
  // time meanwhile stays where the pause was asked.
  ASSERT_TRUE(ui_.state.pausing);
  EXPECT_GT(ui_.state.pausing_seconds, 0.0);
  EXPECT_EQ(ui_.title,
            "Ravelo – Aufnahme " + format_elapsed(static_cast<std::uint64_t>(ui_.state.pausing_seconds)));
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(is_paused(ui_.state));
  // As long as the fake's piece holds up to the pause (see recording_controls_test).
  ASSERT_EQ(ui_.state.pieces->finished.size(), 1u);
  const auto counted = static_cast<std::uint64_t>(ui_.state.pieces->finished[0].shown_seconds);
  EXPECT_EQ(ui_.title, "Ravelo – Aufnahme " + format_elapsed(counted) + " – Pausiert");
  ui_.state.aids.recent_folder.reset();
  ui_.frame();
  for (const RecentRecording& r : ui_.state.aids.recent) EXPECT_NE(r.path, made) << "listed while paused";
  EXPECT_TRUE(texts_starting("Bilder/s").empty()) << "no health while no FFmpeg runs";

  ASSERT_TRUE(platform::remove_file(gate));
  ui_.click("Aufnahme stoppen");
  ui_.frame();
  ASSERT_TRUE(ui_.state.finishing) << "the fake holds the stop until the gate opens";
  EXPECT_EQ(ui_.title, "Ravelo – Wird gespeichert…");
  testing::write_file_bytes(gate, "open");
  ASSERT_TRUE(ui_.settle());
  EXPECT_EQ(ui_.title, "Ravelo");
  ASSERT_FALSE(ui_.state.aids.recent.empty());
  EXPECT_EQ(ui_.state.aids.recent.front().path, made) << ui_.state.status;
}

TEST_F(RecordingAidsUi, HealthLineFollowsFfmpegsStatistics) {
  ui_.state.config.fps = 60;
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording);
  // The fake writes a statistics line every 50 ms: 60 frames/s at speed 1.
  ASSERT_TRUE(testing::wait_until(
      [&] {
        ui_.frame();
        return !texts_starting("Bilder/s: 6").empty() || !texts_starting("Bilder/s: 5").empty();
      },
      20s))
      << (texts_starting("Bilder/s").empty() ? "no health line" : texts_starting("Bilder/s")[0]);
  EXPECT_TRUE(texts_starting("Aufnahme kommt nicht mit").empty());
  ui_.click("Aufnahme stoppen");
  ui_.frame();
  EXPECT_TRUE(texts_starting("Bilder/s").empty()) << "gone while the file is finished";
  ASSERT_TRUE(ui_.settle());
  EXPECT_TRUE(texts_starting("Bilder/s").empty());
}

TEST_F(RecordingAidsUi, RecentRecordingsListTheFolderAndDropWhatIsGone) {
  const std::string out = ui_.state.config.output_dir;
  ASSERT_TRUE(platform::create_directories(out));
  for (int i = 1; i <= 6; ++i) {
    testing::write_file_bytes(platform::join_path(out, "ravelo-" + std::to_string(100 + i) + ".mp4"),
                              std::string(static_cast<std::size_t>(i) * 1024, 'x'));
  }
  // A recording of an earlier run: its length comes from its own index.
  const std::string earlier = testing::mp4_fixture("faststart.mp4");
  testing::write_file_bytes(platform::join_path(out, "ravelo-107.mp4"), testing::read_file_bytes(earlier));
  const auto earlier_length = read_mp4_file(earlier);
  ASSERT_TRUE(earlier_length && earlier_length->duration_seconds > 0);
  testing::write_file_bytes(platform::join_path(out, "notes.txt"), "x");
  ui_.state.aids.recent_folder.reset();  // as at start
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Letzte Aufnahmen"));
  for (int i = 3; i <= 7; ++i) EXPECT_TRUE(ui_.shows("ravelo-" + std::to_string(100 + i) + ".mp4")) << i;
  EXPECT_FALSE(ui_.shows("ravelo-102.mp4"));
  EXPECT_TRUE(ui_.shows("6.0 KiB"));
  ASSERT_EQ(ui_.state.aids.recent.size(), 5u);
  EXPECT_EQ(ui_.state.aids.recent[0].length_seconds, earlier_length->duration_seconds);
  EXPECT_TRUE(ui_.shows(format_length(earlier_length->duration_seconds)));
  EXPECT_EQ(ui_.state.aids.recent[1].length_seconds, std::nullopt) << "no MP4, no length";

  // The newest file vanishes; its "Abspielen" says so and the row drops out.
  std::filesystem::remove(std::filesystem::path(dir_.path()) / "out" / "ravelo-107.mp4");
  ui_.click("Abspielen");
  EXPECT_TRUE(starts_with(ui_.state.status, "Datei nicht mehr vorhanden: ")) << ui_.state.status;
  ui_.frame();
  EXPECT_FALSE(ui_.shows("ravelo-107.mp4"));
  EXPECT_TRUE(ui_.shows("ravelo-102.mp4"));

  // A recording made now is listed first once it is finished, with its length.
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording);
  const std::string made = ui_.state.recording->output_path();
  ui_.state.aids.recent_folder.reset();  // listed again while it records
  ui_.frame();
  ASSERT_FALSE(ui_.state.aids.recent.empty());
  EXPECT_NE(ui_.state.aids.recent.front().path, made) << "the file being written is listed";
  ui_.click("Aufnahme stoppen");
  ASSERT_TRUE(ui_.settle());
  ASSERT_EQ(ui_.state.last_file, made) << ui_.state.status;
  ASSERT_FALSE(ui_.state.aids.recent.empty());
  EXPECT_EQ(ui_.state.aids.recent.front().path, made);
  EXPECT_GT(ui_.state.aids.recent.front().length_seconds.value_or(0), 0);
}

TEST_F(RecordingAidsUi, OnlyTheRowsThatFitAreDrawn) {
  const std::string out = ui_.state.config.output_dir;
  ASSERT_TRUE(platform::create_directories(out));
  for (int i = 1; i <= 5; ++i) {
    testing::write_file_bytes(platform::join_path(out, "ravelo-" + std::to_string(i) + ".mp4"), "x");
  }
  ui_.state.aids.recent_folder.reset();
  ui_.frame();
  EXPECT_EQ(texts_starting("ravelo-").size(), 5u);
  ui_.click("Erweitert");
  ui_.frame();
  ASSERT_TRUE(ui_.shows("Countdown:"));
  const auto rows = texts_starting("ravelo-").size();
  EXPECT_LT(rows, 5u) << "the open settings leave room for fewer rows";
  for (const DrawnItem& item : ui_.drawn) EXPECT_LE(item.max_y, 620.5f) << item.text;
}

// Needs a desktop that hands out global hotkeys: an X display, or wine.
TEST_F(RecordingAidsUi, ATakenHotkeyIsReportedInTheWindow) {
  RAVELO_REQUIRE_ENVIRONMENT(platform::is_windows || !platform::get_env("DISPLAY").value_or("").empty(),
                             "an X display");
  auto holder = platform::GlobalHotkeys::open();
  ASSERT_TRUE(holder) << holder.error().full_text();
  ASSERT_EQ((*holder)->bind(1, {.ctrl = true, .alt = true, .shift = true, .key = "F11"}),
            platform::HotkeyBinding::active);
  ui_.state.config.hotkey = "Ctrl+Alt+Shift+F11";
  ui_.state.config.pause_hotkey = "Ctrl+Alt+Shift+F12";
  open_global_hotkeys(ui_.state);
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Tastenkürzel ist belegt: Strg+Alt+Umschalt+F11 (Start/Stopp)"));
  EXPECT_TRUE(texts_starting("Strg+R im Fenster").empty());

  // Another combination in the settings is bound at once.
  ui_.state.config.hotkey = "Ctrl+Alt+Shift+F10";
  ui_.frame();
  EXPECT_TRUE(texts_starting("Tastenkürzel ist belegt").empty());
  EXPECT_TRUE(ui_.shows("Strg+R im Fenster, Strg+Alt+Umschalt+F10 überall: Start/Stopp"));
  ui_.state.config.hotkey = "Alt+";
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Tastenkürzel ungültig (Start/Stopp): Alt+"));
}

// One key for start/stop and pause, however spelled: the settings say so
// (main_hotkey_tests shows that only start/stop is bound).
TEST_F(RecordingAidsUi, APauseKeyThatIsTheStartKeyIsNamedInTheSettings) {
  // Keys no other test program grabs (F7 and F8 are main_hotkey_tests').
  ui_.state.config.hotkey = "Ctrl+Alt+Shift+F6";
  ui_.state.config.pause_hotkey = "strg + alt + umschalt + f6";
  ui_.frame();
  ui_.click("Erweitert");
  ui_.frame();
  EXPECT_TRUE(ui_.shows(hotkey_clash_note));
  ui_.state.config.pause_hotkey = "Ctrl+Alt+Shift+F5";
  ui_.frame();
  EXPECT_FALSE(ui_.shows(hotkey_clash_note));

}

}  // namespace
}  // namespace ravelo
