#pragma once

#include <string_view>
#include <vector>

#include "platform/desktop_windows.h"
#include "recorder/capture/capture_area.h"
#include "recorder/capture/recording_request.h"
#include "recorder/ffmpeg/capture_backend.h"
#include "recorder/sound/sound_arguments.h"

// What one recording takes (screen area and sound), read from the settings
// and from the desktop as it is at the start.
namespace ravelo {

AreaKind area_kind(std::string_view text);  // unknown texts count as the whole desktop
SoundMode sound_mode(std::string_view text);  // unknown texts count as one device

// What the desktop and the FFmpeg program are like now; gathered only as far
// as the settings need it.
struct DesktopFacts {
  ScreenRect desktop;
  std::vector<platform::TopLevelWindow> windows;
  bool amix_normalize_option = true;
};

struct CaptureChoice {
  CaptureArea area;
  SoundChoice sound;
  ScreenRect desktop;
};

// Pure. Fails with a sentence for the user: a window that is no longer
// open, a rectangle that is not "X,Y,W,H".
Result<CaptureChoice> capture_choice(const RecordingRequest& request, const DesktopFacts& facts);

// The pieces of the FFmpeg command that name what is recorded.
struct CaptureInputs {
  std::vector<std::string> video;  // from "-draw_mouse" to the screen input's "-i" value
  SoundArguments sound;
  AreaKind area = AreaKind::desktop;
  bool draw_mouse = true;
  bool operator==(const CaptureInputs&) const = default;
};

// Pure: capture_choice turned into arguments; fails as it does, or for an
// area outside the desktop.
Result<CaptureInputs> capture_inputs(const RecordingRequest& request, const CaptureBackend& backend,
                                     const DesktopFacts& facts);

// Effects: asks the desktop for its size and windows and FFmpeg for its
// mix filter (within the time limit of every FFmpeg question), each only
// when `request` needs it.
Result<DesktopFacts> desktop_facts(const RecordingRequest& request);

// True when the amix help text of FFmpeg names the "normalize" option.
bool amix_help_has_normalize(std::string_view help_text);

}  // namespace ravelo
