/*
 * Drives the whole window by keyboard and checks where the focus goes and what the focused control
 * does. Key events pass through the harness into real ImGui frames; the tests then compare ImGui's
 * focus id with the items drawn in the latest frame, and look at the application state for the
 * effect. Tests that need a known start set NavId to 0, after which the first Tab lands on the
 * first control.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <set>
#include <string>
#include <vector>

#include "ui_test_fixture.h"

namespace ravelo {
namespace {

using testing::tab_press;

using KeyboardNavigation = testing::UiTest;

// Adds Tab presses to the fixture, and names the focused control by its drawn text.
class Tabbing : public KeyboardNavigation {
 protected:
  // One press of Tab (or Shift+Tab) and its release, as two frames.
  void tab(bool shift = false) {
    // The release needs a frame of its own, or ImGui would see the key as held through the next
    // press.
    ui_.frame(FrameInput{{tab_press(shift)}});
    KeyEvent up = tab_press(shift);
    up.action = KeyAction::release;
    ui_.frame(FrameInput{{up}});
  }
  std::string focused() const {
    // Items with id 0 are skipped, since ImGui's focus id is also 0 when nothing has the focus,
    // and plain text would then match.
    for (const DrawnItem& item : ui_.drawn) {
      if (item.id != 0 && item.id == ImGui::GetFocusID()) return item.text;
    }
    return "(nothing)";
  }
  // A set, so two controls with the same text would count once. The Tab test makes as many steps
  // as there are entries and would then stop short of a full round.
  std::set<std::string> controls() const {
    std::set<std::string> found;
    for (const DrawnItem& item : ui_.drawn) {
      if (item.id != 0) found.insert(item.text);
    }
    return found;
  }
};

TEST_F(Tabbing, ReachesEveryControlInOrderAndWraps) {
  ui_.click("Erweitert");  // open, so its controls are there too
  ui_.frame();
  const std::set<std::string> all = controls();
  ASSERT_TRUE(all.contains("Aufnahme starten"));
  ASSERT_TRUE(all.contains("Neu erkennen"));
  ASSERT_TRUE(all.contains("##ffmpeg_path"));
  ASSERT_TRUE(all.contains("Konfiguration speichern"));
  // The click left its traces on the section header; without clearing them the first Tab would go
  // on from there and not from the top.
  ImGui::ClearActiveID();
  ImGui::GetCurrentContext()->NavId = 0;

  std::vector<std::string> order;
  for (std::size_t i = 0; i < all.size(); ++i) {
    tab();
    order.push_back(focused());
  }
  // As many steps as controls and every control seen means that none was visited twice.
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()), all);
  EXPECT_EQ(order.front(), "Aufnahme starten") << "the first control comes first";
  tab();
  EXPECT_EQ(focused(), order.front()) << "after the last comes the first again";
  tab(true);
  EXPECT_EQ(focused(), order.back()) << "Shift+Tab goes back";
  tab(true);
  // One more step back than the last control, so the one before it in the recorded order.
  EXPECT_EQ(focused(), order[order.size() - 2]);
}

TEST_F(Tabbing, ATextFieldReachedByTabTakesTyping) {
  const std::string folder = ui_.state.config.output_dir;
  // The bound keeps a field that Tab cannot reach from looping forever; the assertion after it
  // then reports the failure.
  for (int i = 0; i < 20 && focused() != "##output_dir"; ++i) tab();
  ASSERT_EQ(focused(), "##output_dir");
  ui_.frame();
  // Focus alone is not enough to type: the field must also be ImGui's active item.
  EXPECT_EQ(ImGui::GetActiveID(), ui_.find("##output_dir")->id) << "no text cursor";
  ui_.type("x");
  EXPECT_NE(ui_.state.config.output_dir, folder) << "typing did not reach the field";
  tab();
  EXPECT_NE(focused(), "##output_dir");
  EXPECT_EQ(ImGui::GetActiveID(), 0u) << "the field kept the keys after Tab";
}

TEST_F(Tabbing, TheKeyThatStartsAlsoStops) {
  struct Case {
    const char* key_name;
    int key;
  };
  for (const Case c : {Case{"Space", ImGuiKey_Space}, Case{"Enter", ImGuiKey_Enter}}) {
    SCOPED_TRACE(c.key_name);
    // Each key starts from no focus, so the second round does not depend on where the first one
    // ended.
    ImGui::GetCurrentContext()->NavId = 0;
    tab();
    ASSERT_EQ(focused(), "Aufnahme starten");
    ui_.press_key(c.key);
    // Starting runs in the background, so the state is read only after the runner is idle and its
    // result has been taken in.
    ASSERT_TRUE(ui_.settle());
    ASSERT_TRUE(ui_.state.recording) << ui_.state.status;
    ui_.frame();
    // The text changes with the recording while the focus is found by id, so the new text shows
    // that the focus is still on the button.
    EXPECT_EQ(focused(), "Aufnahme stoppen") << "the focus left the button";
    ui_.press_key(c.key);
    ASSERT_TRUE(ui_.settle());
    EXPECT_FALSE(ui_.state.recording);
    EXPECT_TRUE(ui_.state.last_file) << ui_.state.status;
  }
}

TEST_F(Tabbing, EnterAndSpaceUseTheFocusedChoiceAndSection) {
  ImGui::GetCurrentContext()->NavId = 0;
  for (int i = 0; i < 20 && focused() != "60"; ++i) tab();
  ASSERT_EQ(focused(), "60");
  ui_.press_key(ImGuiKey_Space);
  EXPECT_EQ(ui_.state.config.fps, 60u);
  for (int i = 0; i < 20 && focused() != "Erweitert"; ++i) tab();
  ASSERT_EQ(focused(), "Erweitert");
  ui_.press_key(ImGuiKey_Enter);
  // Draws the section's contents, which shows() looks for among the items of the latest frame.
  ui_.frame();
  EXPECT_TRUE(ui_.shows("Konfiguration speichern")) << "the section did not open";
}

}  // namespace
}  // namespace ravelo
