/*
 * Turns an encoder setting into the FFmpeg options that carry it out. Candidates are narrowed to
 * those the build has, each gets a one-frame trial command, and the setting is then resolved
 * against those that passed. Trial and recording options both come from encoder_arguments, so a
 * trial exercises the same kind of options.
 */
#include "recorder/encoding/video_encoder.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace ravelo {
namespace {

constexpr std::array<HardwareEncoder, 4> windows_candidates = {{
    {"h264_nvenc", "NVIDIA NVENC"},
    {"h264_qsv", "Intel Quick Sync"},
    {"h264_amf", "AMD AMF"},
    {"h264_mf", "Windows Media Foundation"},
}};

constexpr std::array<HardwareEncoder, 2> linux_candidates = {{
    {"h264_vaapi", "VA-API"},
    {"h264_nvenc", "NVIDIA NVENC"},
}};

// The VA-API device is fixed to this node, so the trial tests the same GPU that encoder_arguments
// names for any other use.
constexpr std::string_view render_node = "/dev/dri/renderD128";

int number_or(std::string_view text, int fallback) {
  int value = fallback;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "22.5" stops at the dot and gives the fallback.
  return ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// Both platforms' encoders, with h264_nvenc kept once, so that a setting stored on one platform is
// still recognised as a hardware encoder on the other.
std::vector<HardwareEncoder> all_candidates() {
  std::vector<HardwareEncoder> all(windows_candidates.begin(), windows_candidates.end());
  for (const auto& c : linux_candidates) {
    if (std::none_of(all.begin(), all.end(), [&](const auto& a) { return a.name == c.name; })) {
      all.push_back(c);
    }
  }
  return all;
}

}  // namespace

std::span<const HardwareEncoder> hardware_encoder_candidates(bool windows) {
  if (windows) return windows_candidates;
  return linux_candidates;
}

std::vector<std::string> hardware_encoders_to_try(const FfmpegCapabilities& capabilities,
                                                  bool windows) {
  std::vector<std::string> names;
  for (const auto& candidate : hardware_encoder_candidates(windows)) {
    if (capabilities.has_video_encoder(candidate.name)) names.emplace_back(candidate.name);
  }
  return names;
}

std::string encoder_label(std::string_view setting) {
  if (setting == encoder_x264) return "Software (x264)";
  for (const auto& c : all_candidates()) {
    if (c.name == setting) return std::string(c.label);
  }
  // Unknown settings get this label too, matching how resolve_encoder treats them.
  return "Automatisch";
}

std::string resolve_encoder(std::string_view setting, std::span<const std::string> working) {
  // Checked first, so a working encoder is used as chosen.
  const bool works = std::find(working.begin(), working.end(), setting) != working.end();
  if (works) return std::string(setting);
  const auto known = all_candidates();
  const bool hardware = std::any_of(known.begin(), known.end(),
                                    [&](const auto& c) { return c.name == setting; });
  // A chosen encoder that does not work here is not swapped for another
  // hardware one: software is the one every machine has. Anything else
  // counts as "Automatisch", as the window shows it.
  if (setting == encoder_x264 || hardware || working.empty()) return std::string(encoder_x264);
  // The list is not empty here, since the check above has already returned for that case.
  return working.front();
}

std::string cpu_conversion(std::string_view pixel_format, bool from_bgr0) {
  std::string chain;
  // swscale goes from bgr24 to yuv420p in about half the time it takes from
  // bgr0, more than the unpacking costs (bench/conversion: FFmpeg's CPU
  // -15 % at 1080p60 on Linux, -7 % under wine, SSIM no worse).
  if (from_bgr0 && pixel_format == "yuv420p") chain = "format=bgr24,";
  return chain + "scale=out_color_matrix=bt709:out_range=tv,format=" + std::string(pixel_format);
}

// The preset matters only to libx264, which is also the result for any name not matched here.
EncoderArguments encoder_arguments(std::string_view encoder, std::string_view preset,
                                   std::string_view crf) {
  const std::string q(crf);
  if (encoder == "h264_nvenc") {
    // A bitrate of 0 lifts NVENC's default target, which would otherwise limit the quality asked
    // for with -cq.
    return {{}, "nv12", "", {"-c:v", "h264_nvenc", "-rc", "vbr", "-cq", q, "-b:v", "0"}};
  }
  if (encoder == "h264_qsv") {
    return {{}, "nv12", "", {"-c:v", "h264_qsv", "-global_quality", q}};
  }
  if (encoder == "h264_amf") {
    return {{}, "nv12", "", {"-c:v", "h264_amf", "-rc", "cqp", "-qp_i", q, "-qp_p", q, "-qp_b", q}};
  }
  if (encoder == "h264_mf") {
    // Media Foundation's quality runs 0-100, higher is better.
    const int quality = std::clamp(100 - 2 * number_or(crf, 22), 1, 100);
    return {{}, "nv12", "",
            {"-c:v", "h264_mf", "-hw_encoding", "1", "-rate_control", "quality", "-quality",
             std::to_string(quality)}};
  }
  if (encoder == "h264_vaapi") {
    // The encoder takes frames in GPU memory, so they are converted to nv12 first and then
    // uploaded to the device opened here.
    return {{"-vaapi_device", std::string(render_node)},
            "nv12",
            "hwupload",
            {"-c:v", "h264_vaapi", "-qp", q}};
  }
  return {{}, "yuv420p", "", {"-c:v", "libx264", "-preset", std::string(preset), "-crf", q}};
}

std::vector<std::string> trial_encode_arguments(std::string_view encoder) {
  const EncoderArguments e = encoder_arguments(encoder, "ultrafast", "23");
  std::vector<std::string> args = {"-hide_banner", "-nostdin"};
  // Global options must stand before the input, or the device would not be set up for the filter
  // that uploads to it.
  args.insert(args.end(), e.global.begin(), e.global.end());
  args.insert(args.end(), {"-f", "lavfi", "-i", "color=c=gray:s=256x256:r=30", "-frames:v", "1"});
  // For h264_vaapi the chain becomes "format=nv12,hwupload"; the others need the format alone.
  std::string filter = "format=" + e.pixel_format;
  if (!e.upload_filter.empty()) filter += "," + e.upload_filter;
  args.insert(args.end(), {"-vf", filter});
  args.insert(args.end(), e.output.begin(), e.output.end());
  args.insert(args.end(), {"-f", "null", "-"});
  return args;
}

}  // namespace ravelo
