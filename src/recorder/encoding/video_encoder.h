#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/ffmpeg/ffmpeg_capabilities.h"

namespace ravelo {

// The encoder setting's values besides a hardware encoder's FFmpeg name.
inline constexpr std::string_view encoder_automatic = "Automatisch";
inline constexpr std::string_view encoder_x264 = "libx264";

struct HardwareEncoder {
  std::string_view name;   // FFmpeg's encoder name
  std::string_view label;  // what the window shows
};

// The H.264 hardware encoders worth trying on a platform, in the order
// "Automatisch" prefers them.
std::span<const HardwareEncoder> hardware_encoder_candidates(bool windows);
// Those of the candidates that this FFmpeg was built with.
std::vector<std::string> hardware_encoders_to_try(const FfmpegCapabilities& capabilities,
                                                  bool windows);

// The label for an encoder setting ("Automatisch", "Software (x264)", ...).
std::string encoder_label(std::string_view setting);

// The encoder a recording uses: the chosen hardware encoder when it works,
// the first working one for "Automatisch", x264 otherwise.
std::string resolve_encoder(std::string_view setting, std::span<const std::string> working);

// What an encoder adds to a command line.
struct EncoderArguments {
  std::vector<std::string> global;  // before the inputs (the VA-API device)
  std::string pixel_format;         // what the video filter chain ends in
  std::string upload_filter;        // after the pixel format ("" for none)
  std::vector<std::string> output;  // -c:v and its quality options

  bool operator==(const EncoderArguments&) const = default;
};

// The CPU conversion of frames from the memory (bgr0, as the screen
// grabbers give them; bgra after a download from the GPU) into
// `pixel_format`, BT.709 in limited range, as players assume for HD.
std::string cpu_conversion(std::string_view pixel_format, bool from_bgr0 = true);

// `preset` and `crf` are x264's; a hardware encoder gets a constant-quality
// setting of the same number (their quantiser scales match x264's CRF
// closely enough for these three levels), or its own 0-100 scale.
EncoderArguments encoder_arguments(std::string_view encoder, std::string_view preset,
                                   std::string_view crf);

// One frame of a small picture through the encoder to nothing: exits 0 only
// where the encoder really works on this machine (driver, device, GPU).
std::vector<std::string> trial_encode_arguments(std::string_view encoder);

}  // namespace ravelo
