#pragma once

#include <cstdint>
#include <string>

#include "recorder/capture/capture_area.h"
#include "recorder/encoding/x264_presets.h"
#include "recorder/sound/sound_arguments.h"

namespace ravelo {

// What one recording takes, made once from the settings where a start is
// asked for: texts trimmed, choices made. The recorder reads nothing else.
struct RecordingRequest {
  std::string program = "ffmpeg";  // the FFmpeg that records
  std::string output_dir;          // empty: the working folder
  std::uint32_t fps = 30;          // as recorded, within min_fps…max_fps
  std::string quality = "Mittel";  // the level's name, as the window shows it
  QualitySettings level = quality_settings("Mittel");
  AreaKind area = AreaKind::desktop;
  std::string monitor;       // the chosen monitor's "X,Y,W,H"
  std::string region;        // "X,Y,W,H"
  std::string window_title;  // the chosen window's title
  bool draw_mouse = true;
  // A device "default" when none is named; the system sound the backend's
  // when none is named. The mix form is FFmpeg's to say (desktop_facts).
  SoundChoice sound;

  bool operator==(const RecordingRequest&) const = default;
};

}  // namespace ravelo
