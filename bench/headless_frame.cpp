#include "headless_frame.h"

#include <imgui.h>

#include "main/text_styles.h"
#include "main/update.h"
#include "main/widgets.h"

namespace ravelo::bench {

void run_first_frame(AppState& state) {
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(820, 620);
  io.DeltaTime = 1.0f / 60.0f;
  const TextStyles styles = load_text_styles(1.0f);
  // The renderer builds the atlas before the first frame; so does this.
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

  ImGui::NewFrame();
  Ui ui(styles);
  const FrameInput input;
  Frame frame{input, ui, std::nullopt, {}};
  update(state, frame);
  ImGui::Render();
  ImGui::DestroyContext();
}

}  // namespace ravelo::bench
