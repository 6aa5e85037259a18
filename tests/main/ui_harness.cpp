#include "ui_harness.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "main/update.h"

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

void UiHarness::frame(const FrameInput& input) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(width_, height_);
  io.DeltaTime = 1.0f / 60.0f;
  io.KeyCtrl = input.modifiers.ctrl;
  io.KeyShift = input.modifiers.shift;
  io.KeyAlt = input.modifiers.alt;
  io.KeySuper = input.modifiers.super;
  for (const KeyEvent& event : input.key_events) {
    if (event.r_position) io.KeysDown[r_key_index] = event.action != KeyAction::release;
  }
  drawn.clear();
  // As the renderer would: the texture comes from the atlas, built anew or not.
  if (atlas_->refresh() || !io.Fonts->TexPixelsRGBA32) {
    unsigned char* pixels = nullptr;
    int atlas_width = 0, atlas_height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &atlas_width, &atlas_height);
  }
  ImGui::NewFrame();
  Ui ui(atlas_->styles(), &drawn);
  Frame frame{input, ui, std::nullopt};
  update(state, frame);
  ImGui::Render();
  repaint_after = frame.repaint_after;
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

KeyEvent r_press() { return KeyEvent{KeyAction::press, true, "r"}; }
KeyEvent r_repeat() { return KeyEvent{KeyAction::repeat, true, "r"}; }
KeyEvent r_release() { return KeyEvent{KeyAction::release, true, "r"}; }

FrameInput ctrl_with(std::vector<KeyEvent> events) {
  FrameInput input;
  input.modifiers.ctrl = true;
  input.key_events = std::move(events);
  return input;
}

}  // namespace ravelo::testing
