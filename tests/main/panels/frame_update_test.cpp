#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "main/state/redraw.h"
#include "config/config_storage.h"
#include "platform/clock.h"
#include "recorder/ffmpeg/ffmpeg_probe.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "recorder/pieces/recording_time.h"
#include "ui_test_fixture.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;
using testing::ctrl_with;
using testing::r_press;
using testing::r_release;
using testing::r_repeat;
using testing::starts_with;

using FrameUpdate = testing::UiTest;

KeyEvent plain(KeyAction action, std::string name = "") {
  return KeyEvent{action, false, std::move(name), {}, false};
}

// Ctrl down, R down and up, Ctrl up: what a macro tool types between two
// frames. Only the R events carry Ctrl; at frame time nothing is held.
std::vector<KeyEvent> whole_shortcut() {
  std::vector<KeyEvent> events{plain(KeyAction::press), r_press(), r_release()};
  events[1].modifiers.ctrl = events[2].modifiers.ctrl = true;
  KeyEvent ctrl_up = plain(KeyAction::release);
  ctrl_up.modifiers.ctrl = true;
  events.push_back(ctrl_up);
  return events;
}

TEST_F(FrameUpdate, AWholeShortcutInsideOneFrameTogglesOnce) {
  ui_.frame(FrameInput{whole_shortcut()});
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme läuft: ")) << ui_.state.status;
  const std::string path = ui_.state.recording->output_path();

  ui_.frame(FrameInput{whole_shortcut()});
  ASSERT_TRUE(ui_.settle());
  EXPECT_FALSE(ui_.state.recording);
  EXPECT_EQ(ui_.state.status, "Aufnahme gespeichert: " + path);
}

// Both count, but the second meets the start under way, which a press
// never interrupts (the button reads "Wird gestartet…" meanwhile).
TEST_F(FrameUpdate, TwoWholeShortcutsInOneFrameStartOnce) {
  std::vector<KeyEvent> twice = whole_shortcut();
  for (const KeyEvent& e : whole_shortcut()) twice.push_back(e);
  ui_.frame(FrameInput{twice});
  ASSERT_TRUE(ui_.settle());
  EXPECT_TRUE(ui_.state.recording);
  EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme läuft: ")) << ui_.state.status;
}

TEST_F(FrameUpdate, HoldingCtrlRNeverTogglesAgain) {
  ui_.frame(ctrl_with({r_press(), r_repeat(), r_repeat()}));
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  for (int i = 0; i < 5; ++i) {
    ui_.frame(ctrl_with({r_repeat(), r_repeat(), r_repeat()}));
    ASSERT_TRUE(ui_.settle());
    EXPECT_TRUE(ui_.state.recording) << "a repeat toggled, frame " << i;
  }
  ui_.frame(ctrl_with({r_release()}));
  EXPECT_TRUE(ui_.state.recording);
}

TEST_F(FrameUpdate, NeitherRAloneNorCtrlAloneDoesAnything) {
  FrameInput shift_r{{r_press()}};
  shift_r.key_events[0].modifiers.shift = true;
  // Ctrl let go before R went down, in the same frame.
  FrameInput ctrl_released_first{{plain(KeyAction::press), plain(KeyAction::release), r_press()}};
  const FrameInput frames[] = {
      FrameInput{{r_press(), r_repeat()}},
      shift_r,
      ctrl_released_first,
      ctrl_with({plain(KeyAction::press)}),
      ctrl_with({r_release()}),
      ctrl_with({r_repeat()}),
      ctrl_with({plain(KeyAction::press, "t")}),
  };
  for (const FrameInput& input : frames) {
    ui_.frame(input);
    ui_.frame();
  }
  EXPECT_FALSE(ui_.state.recording);
  EXPECT_EQ(ui_.state.status, "Bereit");
}

TEST_F(FrameUpdate, CtrlShiftRToggles) {
  FrameInput input = ctrl_with({r_press()});
  input.key_events[0].modifiers.shift = true;
  ui_.frame(input);
  ASSERT_TRUE(ui_.settle());
  EXPECT_TRUE(ui_.state.recording);
  ui_.frame(input);
  ASSERT_TRUE(ui_.settle());
  EXPECT_FALSE(ui_.state.recording);
}

TEST_F(FrameUpdate, CtrlRInATextFieldStartsAndTheFieldKeepsItsInput) {
  ui_.click("##output_dir", 0.97f);  // behind the text, so typing appends
  const unsigned field = ui_.find("##output_dir")->id;
  ASSERT_EQ(ImGui::GetActiveID(), field) << "the field did not take the click";
  const std::string folder = ui_.state.config.output_dir;

  ui_.frame(ctrl_with({r_press()}));
  ASSERT_TRUE(ui_.settle());
  EXPECT_TRUE(ui_.state.recording);
  EXPECT_EQ(ImGui::GetActiveID(), field) << "the shortcut took the focus away";
  ui_.frame(FrameInput{{r_release()}});

  ui_.type("x");
  EXPECT_EQ(ImGui::GetActiveID(), field);
  EXPECT_EQ(ui_.state.config.output_dir, folder + "x");
}

// After input the toolkit gets a few frames to settle; then an idle window
// asks for none until the next event.
TEST_F(FrameUpdate, AnIdleWindowAsksForNoFrameOnceSettled) {
  ui_.frame();
  int asked = 0;
  for (int i = 0; i < 10 && ui_.repaint_after; ++i) {
    ++asked;
    ui_.timer_frame();
  }
  EXPECT_FALSE(ui_.repaint_after) << "frames without a reason";
  EXPECT_LE(asked, settle_frames_after_input);
  EXPECT_GE(asked, 1) << "no frame to settle after input";
}

// A recording asks for the frame that shows the next second, and no sooner
// once settled.
TEST_F(FrameUpdate, ARecordingAsksForOneFramePerSecond) {
  ui_.frame(ctrl_with({r_press()}));
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording);
  // The count starts with FFmpeg's first statistics; the frames then show
  // a moment the test sets: 200 ms into the first counted second.
  ASSERT_TRUE(testing::wait_until([&] { return ui_.state.recording->log().first_progress_at().has_value(); },
                                  30s));
  const auto counted_from =
      counting_since(ui_.state.recording->started_at(), ui_.state.recording->log().first_progress_at());
  ASSERT_TRUE(counted_from);
  platform::MonoTime now = *counted_from + 200ms;
  ui_.clock = now;
  // A background result arriving late (under load) settles anew.
  const auto settle = [&] {
    const auto settling = [&] { return ui_.repaint_after && *ui_.repaint_after <= settle_delay; };
    for (int i = 0; i < 100 && settling(); ++i) {
      ui_.timer_frame();
      if (settling()) std::this_thread::sleep_for(settle_delay);
    }
  };
  ui_.timer_frame();
  settle();
  ASSERT_TRUE(ui_.repaint_after);
  EXPECT_GT(*ui_.repaint_after, 500ms) << "more than one frame per second";
  EXPECT_LE(*ui_.repaint_after, 1005ms);
  const auto shown_seconds = [&] {
    const auto shown = texts_starting("Zeit: ");
    if (shown.size() != 1 || shown[0].size() < 14) return -1;
    const std::string& t = shown[0];  // "Zeit: HH:MM:SS"
    return std::stoi(t.substr(6, 2)) * 3600 + std::stoi(t.substr(9, 2)) * 60 + std::stoi(t.substr(12, 2));
  };
  const int before = shown_seconds();
  EXPECT_EQ(before, 0);
  for (int second = 1; second <= 2; ++second) {
    SCOPED_TRACE(second);
    now += *ui_.repaint_after;
    ui_.clock = now;
    ui_.timer_frame();
    EXPECT_EQ(shown_seconds(), before + second) << "the frame shows the next second";
    settle();
    ASSERT_TRUE(ui_.repaint_after);
    EXPECT_EQ(*ui_.repaint_after, 1000ms) << "just past the second, once a second";
  }
}

TEST_F(FrameUpdate, AFieldBeingEditedAsksForItsCursorToBlink) {
  ui_.click("##output_dir");
  for (int i = 0; i < settle_frames_after_input; ++i) ui_.timer_frame();
  EXPECT_EQ(ui_.repaint_after, cursor_blink_delay);
}

// Live level bars ask for frames at their own pace; bars whose helpers have
// ended ask for none.
TEST_F(FrameUpdate, LiveLevelBarsAskForFramesAtTheirPace) {
  SourceMeter source;
  source.label = "Audioquelle";
  ui_.state.meters.sources.push_back(std::move(source));
  for (int i = 0; i <= settle_frames_after_input; ++i) ui_.timer_frame();
  EXPECT_EQ(ui_.repaint_after, meter_delay);
  ui_.state.meters.sources[0].failure = "Pegelmessung beendet";
  ui_.timer_frame();
  EXPECT_FALSE(ui_.repaint_after);
}

// A finished background job wakes the loop, and the frame it wakes takes
// its result.
TEST_F(FrameUpdate, AFinishedBackgroundJobWakesTheLoop) {
  std::atomic<int> wakes{0};
  ui_.state.runner->set_wake([&wakes] { ++wakes; });
  ui_.click("Neu erkennen");
  ASSERT_TRUE(ui_.state.runner->wait_idle(30s));
  EXPECT_GE(wakes.load(), 1);
  EXPECT_TRUE(ui_.state.listing_devices) << "taken before a frame ran";
  ui_.timer_frame();
  EXPECT_FALSE(ui_.state.listing_devices);
  ui_.state.runner->set_wake({});
}

// The window's start: the state is built and the first frame drawn while
// the device listing still sleeps; the list says it searches, and a Ctrl+R
// meanwhile waits for the listing, then records with the first listed
// device (the configuration named none).
TEST_F(FrameUpdate, TheFirstFrameIsDrawnWhileTheListingRunsAndAStartWaitsForIt) {
  const std::string listing = dir_.file("listing.txt");
  if (platform::is_windows) {
    testing::write_file_bytes(listing, "[dshow @ 0] \"Zwei\" (audio)\r\n[dshow @ 0] \"Eins\" (audio)\r\n");
    set("FAKE_FFMPEG_STDERR_FILE", listing);
  } else {
    testing::write_file_bytes(listing, "Auto-detected sources for pulse:\n* zwei [B] (none)\n  eins [A] (none)\n");
    set("FAKE_FFMPEG_STDOUT_FILE", listing);
  }
  const std::string gate = dir_.file("gate");
  set("FAKE_FFMPEG_GATE_FILE", gate);  // the listing waits for it
  ClientConfig stored = ui_.state.config;
  stored.audio_input = "";  // names no device
  ASSERT_TRUE(save_config(stored));

  ui_.state = build_app_state();
  ui_.frame();
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Suche Audiogeräte …"));
  ui_.frame(ctrl_with({r_press()}));
  ui_.frame(FrameInput{{r_release()}});
  EXPECT_TRUE(ui_.shows("Wird gestartet…"));
  EXPECT_FALSE(ui_.state.recording);
  // The listing was still held while those frames were drawn.
  EXPECT_FALSE(ui_.state.runner->idle());

  testing::write_file_bytes(gate, "open");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  const std::string first = platform::is_windows ? "Eins" : "eins";
  EXPECT_EQ(ui_.state.config.audio_input, first);
  EXPECT_FALSE(ui_.shows("Suche Audiogeräte …"));
  EXPECT_TRUE(ui_.shows("Aufnahme stoppen"));
}

TEST_F(FrameUpdate, NoticesAnFfmpegThatEndedByItself) {
  const std::string gate = dir_.file("gate");
  set("FAKE_FFMPEG_EXIT_AFTER_MS", "300");  // once the gate is open
  set("FAKE_FFMPEG_EXIT_TEXT", "audio: Input/output error\n");
  set("FAKE_FFMPEG_RECORD_FROM", std::nullopt);  // nothing recorded
  set("FAKE_FFMPEG_GATE_FILE", gate);
  // Probed while the gate is open: the start's probe then comes from the cache.
  testing::write_file_bytes(gate, "open");
  ASSERT_TRUE(ffmpeg_probes().check(ui_.state.config.ffmpeg_path));
  ASSERT_TRUE(platform::remove_file(gate));
  ui_.frame(ctrl_with({r_press()}));
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording);
  ui_.clock = ui_.state.recording->started_at();  // however long the start took
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Zeit: 00:00:00"));
  ui_.clock.reset();
  testing::write_file_bytes(gate, "open");

  const bool ended = testing::wait_until(
      [&] {
        ui_.frame();
        return !ui_.state.recording && !ui_.state.finishing;
      },
      30s);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme fehlgeschlagen: Es wurde kein Bild aufgenommen. "))
      << ui_.state.status;
  EXPECT_NE(ui_.state.status.find("Input/output error"), std::string::npos) << ui_.state.status;
  EXPECT_TRUE(ui_.state.status_details.ends_with("\raudio: Input/output error\n"))
      << ui_.state.status_details;
  EXPECT_TRUE(ui_.shows("Keine aktive Aufnahme"));
  EXPECT_FALSE(ui_.state.last_file);
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Aufnahme starten"));
}

}  // namespace
}  // namespace ravelo
