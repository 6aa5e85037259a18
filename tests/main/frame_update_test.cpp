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

TEST_F(FrameUpdate, CtrlRTogglesOncePerFrameHoweverManyREventsItHolds) {
  // Two events: toggling per event would start and stop again.
  ui_.frame(ctrl_with({r_press(), r_repeat()}));
  ASSERT_TRUE(ui_.state.recording);
  EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme läuft: ")) << ui_.state.status;
  const std::string path = ui_.state.recording->output_path();

  ui_.frame(ctrl_with({r_repeat(), r_repeat(), r_repeat(), r_repeat()}));
  EXPECT_FALSE(ui_.state.recording);
  EXPECT_EQ(ui_.state.status, "Aufnahme gespeichert: " + path);
  EXPECT_EQ(ui_.state.last_file, path);
}

TEST_F(FrameUpdate, NeitherRAloneNorCtrlAloneDoesAnything) {
  FrameInput r_alone;
  r_alone.key_events = {r_press(), r_repeat()};
  FrameInput shift_r = r_alone;
  shift_r.modifiers.shift = true;
  const FrameInput frames[] = {
      r_alone,
      shift_r,
      ctrl_with({}),
      ctrl_with({r_release()}),
      ctrl_with({KeyEvent{KeyAction::press, false, "t"}}),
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
  input.modifiers.shift = true;
  ui_.frame(input);
  EXPECT_TRUE(ui_.state.recording);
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
  ui_.frame(FrameInput{{}, {r_release()}});

  ui_.type("x");
  EXPECT_EQ(ImGui::GetActiveID(), field);
  EXPECT_EQ(ui_.state.config.output_dir, folder + "x");
}

TEST_F(FrameUpdate, AsksForTheNextFrameIn250MsIdleAndRecording) {
  EXPECT_EQ(ui_.repaint_after, 250ms);
  ui_.frame(ctrl_with({r_press()}));
  ASSERT_TRUE(ui_.state.recording);
  ui_.frame();
  EXPECT_EQ(ui_.repaint_after, 250ms);
}

TEST_F(FrameUpdate, NoticesAnFfmpegThatEndedByItselfInTheSameFrameItDraws) {
  set("FAKE_FFMPEG_EXIT_AFTER_MS", "300");
  set("FAKE_FFMPEG_EXIT_TEXT", "audio: Input/output error\n");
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
  EXPECT_TRUE(starts_with(ui_.state.status, "Das Audiogerät „audio“ wurde nicht gefunden"))
      << ui_.state.status;
  EXPECT_TRUE(ui_.state.status_details.ends_with("\raudio: Input/output error\n"))
      << ui_.state.status_details;
  EXPECT_TRUE(ui_.shows("Keine aktive Aufnahme"));
  EXPECT_FALSE(ui_.state.last_file);
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Aufnahme starten"));
}

}  // namespace
}  // namespace ravelo
