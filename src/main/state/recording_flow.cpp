/*
 * Carries the steps around a recording that belong to no single button. update_recording_aids runs
 * them in a fixed order: hotkeys, Esc, the countdown's end, health, then the recent list, so a
 * later step sees what an earlier one changed. They share state.aids, where an empty optional
 * often is the signal: no countdown, no health, or a folder that must be listed again. Starting,
 * stopping and pausing are left to the request functions and toggle_pause, while the remaining
 * functions derive the title, the time and the figures from that state.
 */
#include "main/state/recording_flow.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "main/state/background_actions.h"
#include "main/state/format.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "recorder/ffmpeg/ffmpeg_stats.h"
#include "recorder/mp4/mp4_file.h"
#include "recorder/pieces/recording_time.h"

namespace ravelo {
namespace {

constexpr std::uint32_t longest_countdown = 10;
constexpr auto recent_relist_interval = std::chrono::seconds(5);

double seconds_of(platform::MonoTime t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// A moment already past gives 0, not a negative time.
double seconds_between(platform::MonoTime from, platform::MonoTime to) {
  return std::max(0.0, std::chrono::duration<double>(to - from).count());
}

// Binds `text` under `id` when it differs from what was bound; notes a
// combination that is taken or cannot be read. An empty text binds nothing.
void bind_if_changed(GlobalHotkeyState& hotkeys, int id, const std::string& text,
                     std::optional<std::string>& bound, const char* purpose) {
  // `bound` is empty until the first call, so even an empty text differs from it then.
  if (bound == text) return;
  // Remembered before the attempt, so a combination that fails is not tried and noted again on
  // each frame.
  bound = text;
  hotkeys.receiver->unbind(id);
  if (text::trim_whitespace(text).empty()) return;
  const auto chord = platform::parse_hotkey(text);
  if (!chord) {
    hotkeys.notes.push_back("Tastenkürzel ungültig (" + std::string(purpose) + "): " + text);
    return;
  }
  auto bound_now = hotkeys.receiver->bind(id, *chord);
  if (!bound_now) {
    hotkeys.notes.push_back("Tastenkürzel " + platform::hotkey_label(*chord) +
                            " nicht verfügbar: " + bound_now.error().short_text());
  } else if (*bound_now == platform::HotkeyBinding::taken) {
    hotkeys.notes.push_back("Tastenkürzel ist belegt: " + platform::hotkey_label(*chord) + " (" +
                            purpose + ")");
  }
}

void sync_hotkeys(AppState& state) {
  GlobalHotkeyState& hotkeys = state.aids.hotkeys;
  if (!hotkeys.receiver) return;
  if (hotkeys.bound_toggle == state.config.hotkey && hotkeys.bound_pause == state.config.pause_hotkey) {
    return;
  }
  hotkeys.notes.clear();
  // Both again, so that the notes describe the pair as it is now.
  hotkeys.bound_toggle.reset();
  // With both emptied, bind_if_changed cannot return early for the text that stayed the same.
  hotkeys.bound_pause.reset();
  bind_if_changed(hotkeys, toggle_hotkey_id, state.config.hotkey, hotkeys.bound_toggle, "Start/Stopp");
  if (platform::same_hotkey(state.config.hotkey, state.config.pause_hotkey)) {
    // One key never serves two actions: start/stop keeps it, and the
    // settings say that the pause has none.
    hotkeys.bound_pause = state.config.pause_hotkey;
    // bind_if_changed is skipped here, so a pause key bound earlier has to be released by hand.
    hotkeys.receiver->unbind(pause_hotkey_id);
    return;
  }
  bind_if_changed(hotkeys, pause_hotkey_id, state.config.pause_hotkey, hotkeys.bound_pause, "Pause");
}

// The length a file's own index gives, read again only when its size changed.
std::optional<double> file_length_seconds(RecordingAids& aids, const std::string& path) {
  const auto size = platform::file_length(path);
  if (!size) return std::nullopt;
  auto known = aids.file_lengths.find(path);
  // The remembered length may itself be empty: a file that could not be read is not tried again
  // until its size changes.
  if (known != aids.file_lengths.end() && known->second.first == *size) return known->second.second;
  std::optional<double> seconds;
  if (auto summary = read_mp4_file(path); summary && !summary->tracks.empty()) {
    seconds = summary->duration_seconds;
  }
  aids.file_lengths[path] = {*size, seconds};
  return seconds;
}

void list_recent(AppState& state, const std::string& folder, platform::MonoTime now) {
  RecordingAids& aids = state.aids;
  // The file being written or finished is no recording yet.
  const std::string& current = aids.current_file;
  // Answering without a length keeps the unfinished file's index from being read; the erase below
  // then drops its entry.
  aids.recent = recent_recordings(folder, [&aids, &current](const std::string& path) {
    return path == current ? std::nullopt : file_length_seconds(aids, path);
  });
  std::erase_if(aids.recent, [&current](const RecentRecording& r) { return r.path == current; });
  aids.recent_folder = folder;
  aids.recent_listed_at = now;
}

void follow_health(AppState& state, platform::MonoTime now) {
  RecordingAids& aids = state.aids;
  if (!state.recording) {
    // Paused, stopped, or FFmpeg ended by itself: the health goes at once;
    // the file is listed once the background has finished it.
    aids.health.reset();
    // Waits until neither a recording, a pause nor the saving holds the file; until then
    // list_recent goes on leaving it out.
    if (!aids.current_file.empty() && !recording_active(state) && !state.finishing) {
      aids.current_file.clear();
      aids.recent_folder.reset();  // list again now
    }
    return;
  }
  const RecordingSession& session = *state.recording;
  // A resumed recording writes a piece file; the recording's own is the first's.
  const std::string& file = state.pieces ? state.pieces->first.output_path : session.output_path();
  // A resume keeps the file but finds the health reset by the pause, so it starts afresh there as
  // well.
  if (aids.current_file != file || !aids.health) {
    aids.current_file = file;
    aids.health.emplace(state.config.fps);
  }
  // Without figures in the log yet, the health still learns that time has passed.
  if (auto stats = latest_stats(session.log().text())) {
    aids.health->add(seconds_of(now), *stats);
  } else {
    aids.health->check(seconds_of(now));
  }
}

bool escape_pressed(const FrameInput& input) {
  return std::any_of(input.key_events.begin(), input.key_events.end(),
                     [](const KeyEvent& e) { return e.escape && e.action == KeyAction::press; });
}

}  // namespace

void open_global_hotkeys(AppState& state, std::function<void()> wake) {
  auto receiver = platform::GlobalHotkeys::open(std::move(wake));
  if (!receiver) {
    state.aids.hotkeys.unavailable = receiver.error().short_text();
    return;
  }
  state.aids.hotkeys.receiver = std::move(*receiver);
  // Binds at once instead of waiting for the next update_recording_aids.
  sync_hotkeys(state);
}

void toggle_recording(AppState& state) {
  // While one of these steps is under way its outcome is open, so a second press is dropped rather
  // than queued.
  if (state.finishing || state.starting || state.start_waiting || state.pausing || state.resuming) return;
  // A paused recording has pieces but no running session; start/stop ends it too.
  if (state.recording || state.pieces) {
    request_stop(state);
  } else if (state.aids.countdown_ends) {
    state.aids.countdown_ends.reset();
    state.status = "Countdown abgebrochen.";
  } else if (state.config.countdown_seconds > 0) {
    // A configured 30 counts down from 10, a configured 3 from 3.
    const auto seconds = std::min(state.config.countdown_seconds, longest_countdown);
    state.aids.countdown_ends = platform::mono_now() + std::chrono::seconds(seconds);
  } else {
    request_start(state);
  }
}

void update_recording_aids(AppState& state, const FrameInput& input, platform::MonoTime now) {
  RecordingAids& aids = state.aids;
  sync_hotkeys(state);
  if (aids.hotkeys.receiver) {
    for (int id : aids.hotkeys.receiver->take_presses()) {
      if (id == toggle_hotkey_id) toggle_recording(state);
      if (id == pause_hotkey_id) toggle_pause(state);
    }
  }
  // Checked before the countdown's end, so Esc still cancels in the very frame in which the time
  // runs out.
  if (aids.countdown_ends && escape_pressed(input)) {
    aids.countdown_ends.reset();
    state.status = "Countdown abgebrochen.";
  }
  if (aids.countdown_ends && now >= *aids.countdown_ends) {
    // Cleared first, so the next frame does not ask for the start again.
    aids.countdown_ends.reset();
    request_start(state);
  }
  // Must come before the folder check: when a recording is done it empties recent_folder, and the
  // list is renewed in this same frame.
  follow_health(state, now);

  const std::string folder(text::trim_whitespace(state.config.output_dir));
  if (aids.recent_folder != folder || now - aids.recent_listed_at >= recent_relist_interval) {
    list_recent(state, folder, now);
  }
}

void carry_out_requests(AppState& state) {
  if (!state.aids.open_request) return;
  // Taken out and cleared before acting, so a request that fails is not repeated on the next
  // frame.
  const OpenRequest request = std::move(*state.aids.open_request);
  state.aids.open_request.reset();
  if (!platform::path_exists(request.file)) {
    state.status = "Datei nicht mehr vorhanden: " + text::path_to_text(request.file);
    // The list still showed a file that is gone; this has it read again at the next update.
    state.aids.recent_folder.reset();
    return;
  }
  if (auto opened = platform::open_on_desktop(request.action, request.file); !opened) {
    state.status = "Konnte nicht geöffnet werden: " + opened.error().full_text();
  }
}

std::optional<std::chrono::milliseconds> aids_repaint_after(const AppState& state) {
  if (!state.aids.countdown_ends) return std::nullopt;
  return countdown_repaint_interval;
}

int countdown_seconds_left(const AppState& state, platform::MonoTime now) {
  if (!state.aids.countdown_ends) return 0;
  const double left = seconds_between(now, *state.aids.countdown_ends);
  // Rounds up: 2.3 s left shows 3. At exactly 0 it still shows 1, as the countdown runs until
  // update_recording_aids clears it.
  return std::max(1, static_cast<int>(std::ceil(left)));
}

std::uint64_t shown_elapsed_seconds(const AppState& state, platform::MonoTime now) {
  const std::vector<double> finished = state.pieces ? state.pieces->shown_seconds() : std::vector<double>{};
  std::optional<platform::MonoTime> running;
  // From FFmpeg's first frame: the seconds it takes to start are not recorded.
  if (state.recording) {
    running = counting_since(state.recording->started_at(), state.recording->log().first_progress_at());
  }
  // Between the pause and the end of its background job the last piece is neither running nor
  // among the finished ones; this figure fills the gap.
  const double pausing = state.pausing ? state.pausing_seconds : 0.0;
  // Cut to whole seconds only after adding: 10.6 and 5.7 give 16, not 15.
  return static_cast<std::uint64_t>(elapsed_recording_seconds(finished, running, now) + pausing);
}

std::string window_title(const AppState& state, platform::MonoTime now) {
  if (recording_active(state)) {
    // Taken from the shown figures, not the live health, so title and window change together.
    const bool behind = state.aids.shown.falling_behind;
    const char* note = is_paused(state) ? " – Pausiert" : behind ? " – kommt nicht mit" : "";
    return "Ravelo – Aufnahme " + format_elapsed(shown_elapsed_seconds(state, now)) + note;
  }
  if (state.finishing) return "Ravelo – Wird gespeichert…";
  if (state.aids.countdown_ends) return "Ravelo – Start in " + std::to_string(countdown_seconds_left(state, now));
  return "Ravelo";
}

void take_shown_figures(AppState& state, platform::MonoTime now) {
  RecordingAids::ShownFigures& shown = state.aids.shown;
  if (!recording_active(state)) {
    // Emptying `second` makes the next recording's first frame take new figures, whatever second
    // it starts at.
    shown = {};
    return;
  }
  const std::uint64_t second = shown_elapsed_seconds(state, now);
  // Figures that appear within second 12 are taken although the second is the same; otherwise a
  // new second is needed.
  auto health = state.aids.health ? state.aids.health->figures() : std::nullopt;
  // The first figures, and their end at a pause, show at once.
  if (shown.second == second && shown.health.has_value() == health.has_value()) return;
  shown.second = second;
  shown.size = state.recording_size;
  shown.health = std::move(health);
  shown.falling_behind = state.aids.health && state.aids.health->falling_behind();
}

}  // namespace ravelo
