#include "headless_frame.h"

#include <imgui.h>

#include "main/toolkit/text_atlas.h"
#include "main/panels/update.h"
#include "main/toolkit/widgets.h"

namespace ravelo::bench {

void run_first_frame(AppState& state) {
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(820, 620);
  io.DeltaTime = 1.0f / 60.0f;
  const TextAtlas atlas(1.0f);
  // The renderer takes the atlas's texture before the first frame; so does this.
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

  ImGui::NewFrame();
  Ui ui(atlas.styles());
  const FrameInput input;
  Frame frame{input, ui, std::nullopt};
  update(state, frame);
  ImGui::Render();
  ImGui::DestroyContext();
}

}  // namespace ravelo::bench
