#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/ffmpeg/ffmpeg_capabilities.h"

namespace ravelo {

enum class ScreenGrabber { gdigrab, ddagrab, x11grab };

// Windows: Desktop Duplication (the GPU copies the screen) where the FFmpeg
// has it (6.0 and later), else GDI, which copies with the CPU. Linux: X11.
ScreenGrabber choose_screen_grabber(bool windows, const FfmpegCapabilities& capabilities);

// The Desktop Duplication source as an input: one monitor (0 = primary).
std::vector<std::string> ddagrab_input_arguments(std::uint32_t output_index, std::uint32_t fps,
                                                 bool draw_mouse);

// Desktop Duplication hands over frames in GPU memory. The filter that
// brings them to where the encoder takes them: hardware encoders that read
// Direct3D 11 frames get them as they are (no copy to the CPU); Quick Sync
// maps them to its own frames; software encoders need them downloaded.
// Empty: nothing to add.
std::string ddagrab_frames_filter(std::string_view encoder);
// Whether the encoder takes the grabber's GPU frames directly, so no
// conversion on the CPU (scale, pixel format) may stand between them.
bool encoder_takes_gpu_frames(std::string_view encoder);

}  // namespace ravelo
