/*
 * Feeds key events to whole window frames and checks what the recording shortcut does to the
 * state, the status line and the keyboard focus. A test hands a list of events to one frame call,
 * so presses and releases that fall between two frames can be replayed in order, with the
 * modifiers each event carried. Later tests look at the time until the next repaint and at an
 * FFmpeg that ends by itself while the window is drawing.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <string>
#include <thread>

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

// A key event other than R, with no modifiers set; callers add the flags they need.
KeyEvent plain(KeyAction action, std::string name = "") {
  return KeyEvent{action, false, std::move(name), {}, false};
}

// Ctrl down, R down and up, Ctrl up: what a macro tool types between two
// frames. Only the R events carry Ctrl; at frame time nothing is held.
std::vector<KeyEvent> whole_shortcut() {
  // Index 0 is the Ctrl press, which carries no Ctrl flag itself; 1 and 2 are R down and up, which
  // get theirs on the next line.
  std::vector<KeyEvent> events{plain(KeyAction::press), r_press(), r_release()};
  events[1].modifiers.ctrl = events[2].modifiers.ctrl = true;
  KeyEvent ctrl_up = plain(KeyAction::release);
  ctrl_up.modifiers.ctrl = true;
  events.push_back(ctrl_up);
  return events;
}

TEST_F(FrameUpdate, AWholeShortcutInsideOneFrameTogglesOnce) {
  ui_.frame(FrameInput{whole_shortcut()});
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme läuft: ")) << ui_.state.status;
  // Copied before the second shortcut, because the recording object is gone once that frame has
  // stopped it.
  const std::string path = ui_.state.recording->output_path();

  ui_.frame(FrameInput{whole_shortcut()});
  EXPECT_FALSE(ui_.state.recording);
  EXPECT_EQ(ui_.state.status, "Aufnahme gespeichert: " + path);
}

TEST_F(FrameUpdate, TwoWholeShortcutsInOneFrameStartAndStop) {
  std::vector<KeyEvent> twice = whole_shortcut();
  for (const KeyEvent& e : whole_shortcut()) twice.push_back(e);
  ui_.frame(FrameInput{twice});
  EXPECT_FALSE(ui_.state.recording);
  // Two toggles leave the recording off, just as none would; the stored file and the status prove
  // that it really started and stopped.
  ASSERT_TRUE(ui_.state.last_file) << ui_.state.status;
  EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme gespeichert: ")) << ui_.state.status;
}

TEST_F(FrameUpdate, HoldingCtrlRNeverTogglesAgain) {
  ui_.frame(ctrl_with({r_press(), r_repeat(), r_repeat()}));
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  for (int i = 0; i < 5; ++i) {
    // Three repeats a frame is an odd number on purpose of the check: if each one toggled, the
    // state would flip between frames, and the expectation below would see it. An even number
    // would cancel out within the frame.
    ui_.frame(ctrl_with({r_repeat(), r_repeat(), r_repeat()}));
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
    // An empty frame after each input shows whether something left over from it takes effect late.
    ui_.frame();
  }
  EXPECT_FALSE(ui_.state.recording);
  // The status matters beside the recording flag: two wrong toggles would switch the recording on
  // and off again, but would not leave "Bereit" behind.
  EXPECT_EQ(ui_.state.status, "Bereit");
}

TEST_F(FrameUpdate, CtrlShiftRToggles) {
  FrameInput input = ctrl_with({r_press()});
  input.key_events[0].modifiers.shift = true;
  ui_.frame(input);
  EXPECT_TRUE(ui_.state.recording);
  // The same press again, with no release between: a press counts by itself, unlike a repeat.
  ui_.frame(input);
  EXPECT_FALSE(ui_.state.recording);
}

TEST_F(FrameUpdate, CtrlRInATextFieldStartsAndTheFieldKeepsItsInput) {
  ui_.click("##output_dir", 0.97f);  // behind the text, so typing appends
  const unsigned field = ui_.find("##output_dir")->id;
  ASSERT_EQ(ImGui::GetActiveID(), field) << "the field did not take the click";
  const std::string folder = ui_.state.config.output_dir;

  ui_.frame(ctrl_with({r_press()}));
  EXPECT_TRUE(ui_.state.recording);
  EXPECT_EQ(ImGui::GetActiveID(), field) << "the shortcut took the focus away";
  ui_.frame(FrameInput{{r_release()}});

  ui_.type("x");
  EXPECT_EQ(ImGui::GetActiveID(), field);
  // The exact text proves two things: the x arrived at the end, and the R of the shortcut was not
  // typed into the field.
  EXPECT_EQ(ui_.state.config.output_dir, folder + "x");
}

TEST_F(FrameUpdate, AsksForTheNextFrameIn250MsIdleAndRecording) {
  EXPECT_EQ(ui_.repaint_after, 250ms);
  ui_.frame(ctrl_with({r_press()}));
  ASSERT_TRUE(ui_.state.recording);
  // One more frame, so that the interval comes from a frame that began with the recording already
  // running.
  ui_.frame();
  EXPECT_EQ(ui_.repaint_after, 250ms);
}

// The fake is set up before the start, to quit after 300 ms with an error text and without having
// recorded anything. The loop ends at the first frame that clears the recording, and no other
// frame is drawn before the check for "Keine aktive Aufnahme", so that text must come from the
// very frame that noticed the end. The start button may take one frame longer.
TEST_F(FrameUpdate, NoticesAnFfmpegThatEndedByItselfInTheSameFrameItDraws) {
  set("FAKE_FFMPEG_EXIT_AFTER_MS", "300");
  set("FAKE_FFMPEG_EXIT_TEXT", "audio: Input/output error\n");
  set("FAKE_FFMPEG_RECORD_FROM", std::nullopt);  // nothing recorded
  ui_.frame(ctrl_with({r_press()}));
  ASSERT_TRUE(ui_.state.recording);
  EXPECT_TRUE(ui_.shows("Zeit: 00:00:00"));

  const bool ended = testing::wait_until(
      [&] {
        ui_.frame();
        return !ui_.state.recording;
      },
      10s);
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
