#include "recorder/encoding/x264_presets.h"

#include <algorithm>
#include <array>

namespace ravelo {
namespace {

constexpr std::array<std::string_view, 6> presets = {"ultrafast", "superfast", "veryfast",
                                                     "faster",    "fast",      "medium"};

// Index into `presets`; unknown names count as the slowest we know, so a
// stored level can never select something slower than "medium".
std::size_t rank(std::string_view preset) {
  const auto* found = std::find(presets.begin(), presets.end(), preset);
  return found == presets.end() ? presets.size() - 1
                                : static_cast<std::size_t>(found - presets.begin());
}

}  // namespace

std::span<const std::string_view> x264_presets() { return presets; }

PresetChoice choose_preset(std::string_view slowest_allowed, const PresetSpeeds& speeds) {
  const std::size_t own = rank(slowest_allowed);
  bool any_measured = false;
  for (std::size_t i = own + 1; i-- > 0;) {
    const auto speed = speeds.find(presets[i]);
    if (speed == speeds.end()) continue;
    any_measured = true;
    if (speed->second >= realtime_margin) {
      return {.preset = std::string(presets[i]), .adjusted = i != own, .keeps_up = true};
    }
  }
  if (!any_measured) return {.preset = std::string(presets[own])};
  return {.preset = std::string(presets.front()), .adjusted = own != 0, .keeps_up = false};
}

PresetChoice interim_preset(std::string_view slowest_allowed) {
  // A preset too slow for the machine loses most pictures ("medium" kept
  // 8.8 of 60 per second at 1080p on six cores), one too fast costs a
  // little size: until measured, err on the fast side.
  const std::size_t cap = rank("veryfast");
  const std::size_t own = rank(slowest_allowed);
  const std::size_t used = std::min(own, cap);
  return {.preset = std::string(presets[used]), .adjusted = used != own, .keeps_up = true,
          .measured = false};
}

std::vector<std::string> presets_to_measure(std::string_view slowest_allowed) {
  std::vector<std::string> order;
  for (std::size_t i = rank(slowest_allowed) + 1; i-- > 0;) order.emplace_back(presets[i]);
  return order;
}

std::uint32_t highest_rate_kept(double fastest_speed, std::uint32_t fps,
                                std::span<const std::uint32_t> offered) {
  // The encoder's cost grows with the frame rate: at speed s for fps frames
  // per second it manages s * fps frames per second of work.
  const double frames_per_second = fastest_speed * fps / realtime_margin;
  std::uint32_t best = 0;
  for (const std::uint32_t rate : offered) {
    if (rate < fps && rate <= frames_per_second) best = std::max(best, rate);
  }
  return best;
}

std::string preset_note(std::string_view quality_label, const PresetChoice& choice,
                        std::uint32_t fps, std::uint32_t lower_rate) {
  const std::string rate = std::to_string(fps);
  if (!choice.keeps_up) {
    std::string note = "Dieser Rechner schafft " + rate + " Bilder/s auch mit „ultrafast“ nicht";
    if (lower_rate > 0) note += " – besser " + std::to_string(lower_rate) + " Bilder/s wählen";
    return note + ".";
  }
  if (!choice.adjusted) return {};
  if (!choice.measured) {
    return std::string(quality_label) + " – vorläufig: " + choice.preset +
           ", bis gemessen ist, was dieser Rechner schafft";
  }
  return std::string(quality_label) + " – angepasst: " + choice.preset + ", damit " + rate +
         " Bilder/s gehalten werden";
}

QualitySettings quality_settings(std::string_view quality) {
  if (quality == "Hoch") return {"medium", "18"};
  if (quality == "Niedrig") return {"ultrafast", "27"};
  return {"veryfast", "22"};
}

}  // namespace ravelo
