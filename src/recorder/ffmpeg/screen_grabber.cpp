/*
 * Picks the screen source for the platform and FFmpeg's filters, and builds the arguments and
 * filter text that the ddagrab source and the chosen encoder need.
 */
#include "recorder/ffmpeg/screen_grabber.h"

namespace ravelo {

ScreenGrabber choose_screen_grabber(bool windows, const FfmpegCapabilities& capabilities) {
  if (!windows) return ScreenGrabber::x11grab;
  return capabilities.has_filter("ddagrab") ? ScreenGrabber::ddagrab : ScreenGrabber::gdigrab;
}

std::vector<std::string> ddagrab_input_arguments(std::uint32_t output_index, std::uint32_t fps,
                                                 bool draw_mouse) {
  // ddagrab is a filter, so its options go inside the lavfi input text, as in
  // "ddagrab=output_idx=0:framerate=60:draw_mouse=1".
  return {"-f", "lavfi", "-i",
          "ddagrab=output_idx=" + std::to_string(output_index) +
              ":framerate=" + std::to_string(fps) + ":draw_mouse=" + (draw_mouse ? "1" : "0")};
}

bool encoder_takes_gpu_frames(std::string_view encoder) {
  return encoder == "h264_nvenc" || encoder == "h264_amf" || encoder == "h264_qsv";
}

std::string ddagrab_frames_filter(std::string_view encoder) {
  // Tested first because encoder_takes_gpu_frames is also true for h264_qsv and would leave out
  // the mapping.
  if (encoder == "h264_qsv") return "hwmap=derive_device=qsv,format=qsv";
  if (encoder_takes_gpu_frames(encoder)) return {};
  return "hwdownload,format=bgra";
}

}  // namespace ravelo
