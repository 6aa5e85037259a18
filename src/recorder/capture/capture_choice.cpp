/*
 * Turns a recording request into FFmpeg input arguments in two stages. desktop_facts does the
 * outside work, asking the platform and FFmpeg, and capture_inputs then computes from the request
 * and those facts alone. Inside it, capture_choice settles area and sound before the backend's
 * options are built from them. Both stages need the same request: facts gathered for a desktop
 * recording hold no window list, so a window request checked against them fails.
 */
#include "recorder/capture/capture_choice.h"

#include <algorithm>

#include "platform/desktop_windows.h"
#include "platform/run_to_completion.h"
#include "recorder/ffmpeg/ffmpeg_query.h"

namespace ravelo {
namespace {

// `what` opens the message, so it brings its own article and capital letter. The rejected text is
// quoted as it came.
Result<ScreenRect> rect_member(std::string_view text, std::string_view what) {
  if (auto rect = parse_screen_rect(text)) return *rect;
  return fail(Error(std::string(what) + " „" + std::string(text) +
                    "“ ist ungültig (erwartet: X,Y,Breite,Höhe)."));
}

Result<CaptureArea> area_of(const RecordingRequest& request, const DesktopFacts& facts) {
  CaptureArea area;
  area.kind = request.area;
  area.draw_mouse = request.draw_mouse;
  switch (area.kind) {
    case AreaKind::desktop:
      break;
    case AreaKind::monitor: {
      auto rect = rect_member(request.monitor, "Der Bildschirm");
      if (!rect) return fail(std::move(rect.error()));
      area.rect = *rect;
      break;
    }
    case AreaKind::region: {
      auto rect = rect_member(request.region, "Die Region");
      if (!rect) return fail(std::move(rect.error()));
      area.rect = *rect;
      break;
    }
    case AreaKind::window: {
      if (request.window_title.empty()) return fail(Error("Es ist kein Fenster gewählt."));
      // The title must match exactly, case included. When several windows share it, the first in
      // the list gives the rectangle, which is the window's place when the facts were gathered.
      const auto found = std::ranges::find(facts.windows, request.window_title,
                                           &platform::TopLevelWindow::title);
      if (found == facts.windows.end()) {
        return fail(Error("Das Fenster „" + request.window_title +
                          "“ ist nicht mehr geöffnet. Bitte ein anderes wählen."));
      }
      area.window_title = found->title;
      area.rect = found->rect;
      break;
    }
  }
  return area;
}

}  // namespace

AreaKind area_kind(std::string_view text) {
  if (text == "monitor") return AreaKind::monitor;
  if (text == "window") return AreaKind::window;
  if (text == "region") return AreaKind::region;
  return AreaKind::desktop;
}

SoundMode sound_mode(std::string_view text) {
  if (text == "none") return SoundMode::none;
  if (text == "system_and_device") return SoundMode::system_and_device;
  return SoundMode::device;
}

Result<CaptureChoice> capture_choice(const RecordingRequest& request, const DesktopFacts& facts) {
  auto area = area_of(request, facts);
  if (!area) return fail(std::move(area.error()));

  SoundChoice sound = request.sound;
  // The facts overwrite whatever the request's copy holds here, because only they reflect the
  // FFmpeg in use.
  sound.amix_normalize_option = facts.amix_normalize_option;
  if (sound.mode == SoundMode::system_and_device && sound.system_device.empty()) {
    return fail(Error("Für den Systemton ist kein Gerät gewählt (z. B. „Stereomix“)."));
  }
  return CaptureChoice{std::move(*area), std::move(sound), facts.desktop};
}

bool amix_help_has_normalize(std::string_view help_text) {
  // The spaces on both sides make it match a whole word: " normalize " is found, "normalized" is
  // not.
  return help_text.find(" normalize ") != std::string_view::npos;
}

Result<CaptureInputs> capture_inputs(const RecordingRequest& request, const CaptureBackend& backend,
                                     const DesktopFacts& facts) {
  auto choice = capture_choice(request, facts);
  if (!choice) return fail(std::move(choice.error()));
  auto video = area_input_arguments(backend, choice->area, choice->desktop);
  if (!video) return fail(std::move(video.error()));
  // The area kind travels with the finished arguments because capture_command still needs it to
  // decide on Desktop Duplication.
  return CaptureInputs{std::move(*video), sound_arguments(backend, choice->sound), choice->area.kind,
                       choice->area.draw_mouse};
}

Result<DesktopFacts> desktop_facts(const RecordingRequest& request) {
  DesktopFacts facts;
  const AreaKind kind = request.area;
  // For the whole desktop the bounds stay default, so a failing size query cannot stop such a
  // recording.
  if (kind != AreaKind::desktop) {
    auto bounds = platform::desktop_bounds();
    if (!bounds) return fail(Error("Die Bildschirmgröße ist nicht bekannt").caused_by(bounds.error()));
    facts.desktop = *bounds;
  }
  if (kind == AreaKind::window) {
    auto windows = platform::list_top_level_windows();
    if (!windows) return fail(Error("Die Fensterliste ist nicht lesbar").caused_by(windows.error()));
    facts.windows = std::move(*windows);
  }
  // With separate tracks or another sound mode no process is started and the option keeps its
  // default of true.
  if (request.sound.mode == SoundMode::system_and_device && !request.sound.separate_tracks) {
    const std::vector<std::string> args{"-hide_banner", "-h", "filter=amix"};
    // Bounded: it runs on the one background thread, before every later job.
    auto help = platform::run_to_completion(request.program, args, ffmpeg_query_limits());
    // A failed question leaves the older form, which every FFmpeg reads.
    facts.amix_normalize_option = help && amix_help_has_normalize(help->out + help->err);
  }
  return facts;
}

}  // namespace ravelo
