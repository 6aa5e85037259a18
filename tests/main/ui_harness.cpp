#include "ui_harness.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "main/toolkit/keyboard_navigation.h"
#include "main/panels/update.h"

namespace ravelo::testing {
namespace {

// The harness's own index for R in ImGui's key table; any free slot works.
constexpr int r_key_index = 'R';

}  // namespace

UiHarness::UiHarness(float width, float height) : width_(width), height_(height) {
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  // As the OpenGL renderer does: large draw lists are split.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  // Keyboard navigation wants every named key mapped; slots above R's.
  for (int key = 0; key < ImGuiKey_COUNT; ++key) io.KeyMap[key] = 256 + key;
  atlas_ = std::make_unique<TextAtlas>(1.0f);
  io.MousePos = ImVec2(-1, -1);
  // A first frame, so that windows and widgets have their places.
  frame();
}

UiHarness::~UiHarness() {
  state.recording.reset();
  ImGui::DestroyContext();
}

void UiHarness::frame(const FrameInput& input) { run_frame(input, true); }

void UiHarness::timer_frame() { run_frame({}, false); }

bool UiHarness::settle() {
  const bool idle = state.runner->wait_idle(std::chrono::seconds(20));
  frame();
  // A result may have asked for more (a start waiting for the listing).
  const bool still_idle = state.runner->wait_idle(std::chrono::seconds(20));
  frame();
  return idle && still_idle;
}

void UiHarness::run_frame(const FrameInput& input, bool input_arrived) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(width_, height_);
  io.DeltaTime = 1.0f / 60.0f;
  // As the toolkit's key callback leaves them: the latest event's modifiers.
  const Modifiers held = input.key_events.empty() ? Modifiers{} : input.key_events.back().modifiers;
  io.KeyCtrl = held.ctrl;
  io.KeyShift = held.shift;
  io.KeyAlt = held.alt;
  io.KeySuper = held.super;
  for (const KeyEvent& event : input.key_events) {
    const bool down = event.action != KeyAction::release;
    if (event.r_position) io.KeysDown[r_key_index] = down;
    if (event.tab) io.KeysDown[io.KeyMap[ImGuiKey_Tab]] = down;
  }
  drawn.clear();
  // As the renderer would: the texture comes from the atlas, built anew or not.
  if (atlas_->refresh() || !io.Fonts->TexPixelsRGBA32) {
    unsigned char* pixels = nullptr;
    int atlas_width = 0, atlas_height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &atlas_width, &atlas_height);
  }
  // As the GLFW glue does before each frame (it fills them from gamepads only).
  for (float& nav_input : io.NavInputs) nav_input = 0.0f;
  prepare_keyboard_navigation(io);
  ImGui::NewFrame();
  Ui ui(atlas_->styles(), &drawn);
  Frame frame{input, ui, std::nullopt, input_arrived};
  frame.now = clock;
  update(state, frame);
  ImGui::Render();
  repaint_after = frame.repaint_after;
  title = frame.title;
}

void UiHarness::click(std::string_view text, float x_fraction) {
  const DrawnItem* item = find(text);
  if (!item) {
    ADD_FAILURE() << "nothing drawn with the text \"" << text << "\"";
    return;
  }
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(item->min_x + (item->max_x - item->min_x) * x_fraction,
                       (item->min_y + item->max_y) / 2);
  frame();
  io.MouseDown[0] = true;
  frame();
  io.MouseDown[0] = false;
  frame();
}

void UiHarness::type(std::string_view ascii) {
  for (char c : ascii) ImGui::GetIO().AddInputCharacter(static_cast<unsigned char>(c));
  frame();
}

void UiHarness::press_key(int imgui_key) {
  ImGuiIO& io = ImGui::GetIO();
  io.KeysDown[io.KeyMap[imgui_key]] = true;
  frame();
  io.KeysDown[io.KeyMap[imgui_key]] = false;
  frame();
}

void UiHarness::scroll_wheel(float steps) {
  ImGui::GetIO().MouseWheel = steps;
  frame();
}

const DrawnItem* UiHarness::find(std::string_view text) const {
  for (const DrawnItem& item : drawn) {
    if (item.text == text) return &item;
  }
  return nullptr;
}

KeyEvent r_press() { return KeyEvent{KeyAction::press, true, "r", {}, false}; }
KeyEvent r_repeat() { return KeyEvent{KeyAction::repeat, true, "r", {}, false}; }
KeyEvent r_release() { return KeyEvent{KeyAction::release, true, "r", {}, false}; }

FrameInput ctrl_with(std::vector<KeyEvent> events) {
  for (KeyEvent& event : events) event.modifiers.ctrl = true;
  return FrameInput{std::move(events)};
}

KeyEvent tab_press(bool shift) {
  KeyEvent event;
  event.tab = true;
  event.modifiers.shift = shift;
  return event;
}

}  // namespace ravelo::testing
