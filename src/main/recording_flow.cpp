/*
 * Leads a recording from the wish to start to its entry in the list of recent files. Button,
 * shortcut and global hotkey meet in toggle_recording, which stops, cancels a countdown, sets one
 * or starts at once. update_recording_aids has to run every frame: it rebinds changed hotkeys,
 * ends the countdown, feeds the health check and refreshes the list. The functions share
 * state.aids, where an emptied optional often serves as the signal to do something again.
 */
#include "main/recording_flow.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "main/format.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "recorder/ffmpeg_stats.h"

namespace ravelo {
namespace {

constexpr std::uint32_t longest_countdown = 10;
constexpr auto recent_relist_interval = std::chrono::seconds(5);

// Turns a clock point into plain seconds for the health check; the value counts from the clock's
// own epoch and means something only against others of its kind.
double seconds_of(platform::MonoTime t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// Never negative: a `to` before `from` gives 0.
double seconds_between(platform::MonoTime from, platform::MonoTime to) {
  return std::max(0.0, std::chrono::duration<double>(to - from).count());
}

// Binds `text` under `id` when it differs from what was bound; notes a
// combination that is taken or cannot be read. An empty text binds nothing.
void bind_if_changed(GlobalHotkeyState& hotkeys, int id, const std::string& text,
                     std::optional<std::string>& bound, const char* purpose) {
  // An empty `bound` differs from every text, even an empty one, so a reset forces a new binding.
  if (bound == text) return;
  // Remembered before the text is parsed, so that an invalid or taken combination is noted once
  // and not tried again in each frame.
  bound = text;
  hotkeys.receiver->unbind(id);
  if (text::trim_whitespace(text).empty()) return;
  const auto chord = platform::parse_hotkey(text);
  if (!chord) {
    hotkeys.notes.push_back("Tastenkürzel ungültig (" + std::string(purpose) + "): " + text);
    return;
  }
  auto bound_now = hotkeys.receiver->bind(id, *chord);
  // Binding can fail in two ways: with an error, or with a regular answer saying that the
  // combination is taken.
  if (!bound_now) {
    hotkeys.notes.push_back("Tastenkürzel " + platform::hotkey_label(*chord) +
                            " nicht verfügbar: " + bound_now.error().short_text());
  } else if (*bound_now == platform::HotkeyBinding::taken) {
    hotkeys.notes.push_back("Tastenkürzel ist belegt: " + platform::hotkey_label(*chord) + " (" +
                            purpose + ")");
  }
}

// Called every frame, and cheap while both texts match what was bound. Without a receiver there is
// nothing to bind to.
void sync_hotkeys(AppState& state) {
  GlobalHotkeyState& hotkeys = state.aids.hotkeys;
  if (!hotkeys.receiver) return;
  if (hotkeys.bound_toggle == state.config.hotkey && hotkeys.bound_pause == state.config.pause_hotkey) {
    return;
  }
  hotkeys.notes.clear();
  // Both again, so that the notes describe the pair as it is now.
  hotkeys.bound_toggle.reset();
  hotkeys.bound_pause.reset();
  bind_if_changed(hotkeys, toggle_hotkey_id, state.config.hotkey, hotkeys.bound_toggle, "Start/Stopp");
  bind_if_changed(hotkeys, pause_hotkey_id, state.config.pause_hotkey, hotkeys.bound_pause, "Pause");
}

void list_recent(AppState& state, const std::string& folder, platform::MonoTime now) {
  RecordingAids& aids = state.aids;
  const auto& lengths = aids.recorded_lengths;
  // Only recordings made in this run have a known length; other files in the folder get none.
  aids.recent = recent_recordings(folder, [&lengths](const std::string& path) -> std::optional<double> {
    auto it = lengths.find(path);
    if (it == lengths.end()) return std::nullopt;
    return it->second;
  });
  // The file being written is no recording yet.
  if (state.recording) {
    const std::string& current = state.recording->output_path();
    std::erase_if(aids.recent, [&current](const RecentRecording& r) { return r.path == current; });
  }
  // Folder and time are what the next frames compare to decide whether to list again.
  aids.recent_folder = folder;
  aids.recent_listed_at = now;
}

// Notices start and end of a recording by comparing the session with `health_for`, the path
// followed so far. An empty path means that no recording is followed.
void follow_health(AppState& state, platform::MonoTime now) {
  RecordingAids& aids = state.aids;
  if (!state.recording) {
    if (!aids.health_for.empty()) {
      // The recording has ended (stopped, or FFmpeg ended by itself).
      // Up to the last frame that saw it run: the stop's finishing work
      // (which this frame may have waited for) is no recorded time.
      aids.recorded_lengths[aids.health_for] = seconds_between(aids.health_started, aids.health_seen);
      aids.health_for.clear();
      aids.health.reset();
      // Works within the same frame, because the caller checks the folder after this function; the
      // finished file then appears together with its length.
      aids.recent_folder.reset();  // list again now
    }
    return;
  }
  const RecordingSession& session = *state.recording;
  // Another output path means a new recording, which gets its own start time and a fresh health
  // record.
  if (aids.health_for != session.output_path()) {
    aids.health_for = session.output_path();
    aids.health_started = session.started_at();
    aids.health.emplace(state.config.fps);
  }
  aids.health_seen = now;
  // Without statistics in the log the health is still told the time, so each frame of a running
  // recording reaches it.
  if (auto stats = latest_stats(session.log().text())) {
    aids.health->add(seconds_of(now), *stats);
  } else {
    aids.health->check(seconds_of(now));
  }
}

// Only the first press counts, not auto-repeat or release.
bool escape_pressed(const FrameInput& input) {
  return std::any_of(input.key_events.begin(), input.key_events.end(),
                     [](const KeyEvent& e) { return e.escape && e.action == KeyAction::press; });
}

}  // namespace

// Without a receiver the program goes on, and the reason is kept as text.
void open_global_hotkeys(AppState& state) {
  auto receiver = platform::GlobalHotkeys::open();
  if (!receiver) {
    state.aids.hotkeys.unavailable = receiver.error().short_text();
    return;
  }
  state.aids.hotkeys.receiver = std::move(*receiver);
  sync_hotkeys(state);
}

// The order of the cases decides: a running recording is stopped first, and a second call during a
// countdown cancels it. With a countdown only its end is stored here; update_recording_aids starts
// the recording when that time has come.
void toggle_recording(AppState& state) {
  if (state.recording) {
    stop_recording(state);
  } else if (state.aids.countdown_ends) {
    state.aids.countdown_ends.reset();
    state.status = "Countdown abgebrochen.";
  } else if (state.config.countdown_seconds > 0) {
    // A larger value from the configuration is cut: 30 becomes 10.
    const auto seconds = std::min(state.config.countdown_seconds, longest_countdown);
    state.aids.countdown_ends = platform::mono_now() + std::chrono::seconds(seconds);
  } else {
    start_recording(state);
  }
}

void update_recording_aids(AppState& state, const FrameInput& input, platform::MonoTime now) {
  RecordingAids& aids = state.aids;
  sync_hotkeys(state);
  if (aids.hotkeys.receiver) {
    for (int id : aids.hotkeys.receiver->take_presses()) {
      // The pause hotkey is bound and reported, but pausing is not there yet.
      if (id == toggle_hotkey_id) toggle_recording(state);
    }
  }
  // Checked before the expiry below, so Escape still wins in the frame in which the countdown runs
  // out.
  if (aids.countdown_ends && escape_pressed(input)) {
    aids.countdown_ends.reset();
    state.status = "Countdown abgebrochen.";
  }
  if (aids.countdown_ends && now >= *aids.countdown_ends) {
    aids.countdown_ends.reset();
    start_recording(state);
  }
  follow_health(state, now);

  const std::string folder(text::trim_whitespace(state.config.output_dir));
  // An emptied `recent_folder` equals no folder, so resetting it anywhere brings a new listing
  // here without waiting for the interval.
  if (aids.recent_folder != folder || now - aids.recent_listed_at >= recent_relist_interval) {
    list_recent(state, folder, now);
  }
}

void carry_out_requests(AppState& state) {
  if (!state.aids.open_request) return;
  const OpenRequest request = std::move(*state.aids.open_request);
  // Cleared before anything can fail, so one click leads to one attempt and not to one per frame.
  state.aids.open_request.reset();
  if (!platform::path_exists(request.file)) {
    state.status = "Datei nicht mehr vorhanden: " + text::path_to_text(request.file);
    // The list still names the vanished file; this has it read again in the next frame.
    state.aids.recent_folder.reset();
    return;
  }
  if (auto opened = platform::open_on_desktop(request.action, request.file); !opened) {
    state.status = "Konnte nicht geöffnet werden: " + opened.error().full_text();
  }
}

int countdown_seconds_left(const AppState& state, platform::MonoTime now) {
  if (!state.aids.countdown_ends) return 0;
  const double left = seconds_between(now, *state.aids.countdown_ends);
  // Rounded up and at least 1: 2.3 seconds left show as 3, and 0 never appears while the countdown
  // is set.
  return std::max(1, static_cast<int>(std::ceil(left)));
}

std::string window_title(const AppState& state, platform::MonoTime now) {
  if (state.recording) {
    const auto seconds = static_cast<std::uint64_t>(seconds_between(state.recording->started_at(), now));
    const bool behind = state.aids.health && state.aids.health->falling_behind();
    return "Ravelo – Aufnahme " + format_elapsed(seconds) + (behind ? " – kommt nicht mit" : "");
  }
  if (state.aids.countdown_ends) return "Ravelo – Start in " + std::to_string(countdown_seconds_left(state, now));
  return "Ravelo";
}

}  // namespace ravelo
