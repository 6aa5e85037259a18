/*
 * Runs recordings against the fake FFmpeg and checks the status text and the "Details" section
 * that a failure adds. fail_with() makes the fake exit at once with a given text, waits for the
 * recording to end and draws a frame with the outcome. The other tests check that a normal stop
 * and a new start leave no details on screen.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <string>

#include "ui_test_fixture.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;
using testing::starts_with;

class StatusPanel : public testing::UiTest {
 protected:
  StatusPanel() : UiTest(680, 520) {}  // the smallest window

  // A recording whose FFmpeg ends by itself with `text` as its last words.
  void fail_with(const std::string& text) {
    set("FAKE_FFMPEG_EXIT_AFTER_MS", "0");
    set("FAKE_FFMPEG_EXIT_TEXT", text);
    // The started program takes over the environment, so both variables have to be set before this
    // click.
    ui_.click("Aufnahme starten");
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(frames_until_idle(30s));
    ui_.frame();
  }
};

TEST_F(StatusPanel, AFailureShowsItsCauseAndTheWholeLogBehindDetails) {
  // The three lines end in CRLF, a lone CR and LF, and the box must show each as LF. The cause
  // comes from the middle line, not the last.
  fail_with("Input #0, x11grab\r\n[pulse @ 0x1] mic: Input/output error\rlast words\n");
  EXPECT_TRUE(ui_.shows("Aufnahme fehlgeschlagen: Es wurde kein Bild aufgenommen. "
                        "Das Audiogerät „mic“ wurde nicht gefunden; bitte unter „Audioquelle“ ein "
                        "anderes wählen oder „Neu erkennen“ drücken. "
                        "(FFmpeg: [pulse @ 0x1] mic: Input/output error)"))
      << ui_.state.status;
  ASSERT_TRUE(ui_.shows("Details"));
  EXPECT_TRUE(texts_starting("Input #0").empty()) << "Details starts collapsed";

  ui_.click("Details");
  ui_.frame();
  const std::string shown =
      "Input #0, x11grab\n[pulse @ 0x1] mic: Input/output error\nlast words\n";
  const DrawnItem* box = ui_.find(shown);
  ASSERT_TRUE(box) << "no box with the log, one line per line";
  // 520 is the window height passed to the fixture's constructor, so the two change together.
  EXPECT_LE(box->max_y, 520.0f) << "the box runs off the window";
  // The log has three lines; more than 2.5 line heights rules out a box with room for just one or
  // two.
  EXPECT_GT(box->max_y - box->min_y, 2.5f * ImGui::GetTextLineHeight());

  // It takes the text cursor, so it can be selected and copied, but it keeps its text.
  ui_.click(shown);
  EXPECT_EQ(ImGui::GetActiveID(), box->id);
  ui_.type("x");
  EXPECT_TRUE(ui_.shows(shown));
}

TEST_F(StatusPanel, NoDetailsWithoutAFailure) {
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording);
  ui_.frame();
  ui_.click("Aufnahme stoppen");
  ASSERT_TRUE(ui_.settle());
  EXPECT_TRUE(starts_with(ui_.state.status, "Aufnahme gespeichert: ")) << ui_.state.status;
  EXPECT_FALSE(ui_.shows("Details"));
}

TEST_F(StatusPanel, ANewStartTakesTheDetailsAway) {
  fail_with("something failed\n");
  ASSERT_TRUE(ui_.shows("Details"));
  set("FAKE_FFMPEG_EXIT_AFTER_MS", "60000");
  // The fake now lives for a minute, so this recording is still running when it is checked. With
  // the 0 left by fail_with() it would end at once.
  ui_.click("Aufnahme starten");
  ASSERT_TRUE(ui_.settle());
  ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
  EXPECT_FALSE(ui_.shows("Details"));
}

}  // namespace
}  // namespace ravelo
