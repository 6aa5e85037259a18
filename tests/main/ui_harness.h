#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/state/app_state.h"
#include "main/toolkit/frame_input.h"
#include "main/toolkit/text_atlas.h"
#include "main/toolkit/widgets.h"
#include "platform/clock.h"

namespace ravelo::testing {

// Real ImGui frames without a window or a renderer: the test sets the
// display, feeds keys and mouse, and each frame runs `update` on `state`.
class UiHarness {
 public:
  explicit UiHarness(float width = 820, float height = 620);
  ~UiHarness();
  UiHarness(const UiHarness&) = delete;
  UiHarness& operator=(const UiHarness&) = delete;

  // One frame. The key events also reach ImGui, as the window glue's
  // callbacks would pass them on. Before it, as the window does, the glyph
  // atlas takes in characters the previous frames needed.
  void frame(const FrameInput& input = {});
  // A frame the loop would draw for its own timer, with no event before it.
  void timer_frame();
  // Waits (up to 20 s) until the background has nothing left to do, then
  // runs two frames: one takes the results, the next shows the captions.
  // False when the background did not finish in time.
  bool settle();
  // Moves onto the item drawn last frame with this text (at `x_fraction`
  // of its width), presses and releases the primary button: three frames.
  void click(std::string_view text, float x_fraction = 0.5f);
  // Characters for the focused text field, delivered in one frame.
  void type(std::string_view ascii);
  // Presses and releases a named key (an ImGuiKey_ value): two frames.
  void press_key(int imgui_key);
  void scroll_wheel(float steps);

  // The item drawn in the last frame with exactly this text, if any.
  const DrawnItem* find(std::string_view text) const;
  bool shows(std::string_view text) const { return find(text) != nullptr; }

  // The glyph atlas of the harness's context (its styles draw the frames).
  const TextAtlas& atlas() const { return *atlas_; }

  AppState state;
  std::vector<DrawnItem> drawn;                            // of the last frame, in drawing order
  std::optional<std::chrono::milliseconds> repaint_after;  // of the last frame
  std::string title;                                       // of the last frame
  // The moment the frames show (the elapsed time, the next frame asked
  // for); nothing: the real clock.
  std::optional<platform::MonoTime> clock;

 private:
  void run_frame(const FrameInput& input, bool input_arrived);

  float width_;
  float height_;
  std::unique_ptr<TextAtlas> atlas_;
};

// Key events as the window glue records them for a US layout.
KeyEvent r_press();
KeyEvent r_repeat();
KeyEvent r_release();
// The events, each made with Ctrl held.
FrameInput ctrl_with(std::vector<KeyEvent> events);
KeyEvent tab_press(bool shift = false);

}  // namespace ravelo::testing
