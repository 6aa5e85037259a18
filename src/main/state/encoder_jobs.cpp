/*
 * Keeps what is known about the configured program's encoders and preset speeds, and makes the
 * video plan from it. watch_encoders drives the work: first a survey on state.runner, then, if the
 * planned encoder needs it, a measurement on state.measurer. The jobs work on copies and return
 * closures that write the results into state.encoders; only the abandon flag is shared with a
 * running job. calibration_key links the two steps: it exists only after a survey of the current
 * program, and speeds are stored and found under it. Changes to the cache are written out by a
 * further job.
 */
#include "main/state/encoder_jobs.h"

#include <chrono>
#include <utility>

#include "config/config_storage.h"
#include "main/state/settings_request.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "platform/text.h"
#include "recorder/capture/capture_command.h"
#include "recorder/encoding/encoder_calibration.h"
#include "recorder/encoding/encoder_survey.h"
#include "recorder/encoding/video_encoder.h"

namespace ravelo {
namespace {

std::string configured_program(const AppState& state) {
  return ffmpeg_program(state.config);
}

struct Surveyed {
  std::string identity;
  EncoderSurveyResult survey;
  bool trials_new = false;                 // to be kept in the cache
  std::optional<CalibrationCache> loaded;  // the cache, when read now
};

// `cache`: the one in memory; nothing when it is still to be read.
Surveyed survey_in_background(const std::string& program, std::optional<CalibrationCache> cache) {
  const FfmpegRunner run = low_priority_ffmpeg_run(survey_run_limit);
  Surveyed done;
  // Both are set: cache so that the lookup below has something to search, loaded so that the
  // closure can hand the file's content to the state. With a cache passed in, loaded stays empty
  // and the one in memory is kept.
  if (!cache) done.loaded = cache = load_calibration_cache(calibration_cache_path());
  done.identity = ffmpeg_identity(program, run);
  done.survey.windows = platform::is_windows;
  // Without an identity nothing is listed or tried, and trials_new stays false, so no result is
  // cached under an empty identity. The survey still counts as done, which keeps watch_encoders
  // from repeating it each frame.
  if (done.identity.empty()) return done;
  done.survey.capabilities = list_capabilities(program, run);
  // The trials of this very build were made before: their result stands.
  if (const auto* known = find_working_encoders(*cache, program, done.identity)) {
    done.survey.working_hardware = *known;
  } else {
    done.survey.working_hardware =
        try_hardware_encoders(program, done.survey.capabilities, done.survey.windows, run);
    done.trials_new = true;
  }
  return done;
}

void save_cache_in_background(AppState& state);

void request_survey(AppState& state) {
  EncoderKnowledge& encoders = state.encoders;
  encoders.surveying = true;
  encoders.surveyed = false;
  encoders.surveyed_program = configured_program(state);
  std::optional<CalibrationCache> cache;
  if (encoders.cache_read) cache = encoders.cache;
  state.runner->submit([&state, program = encoders.surveyed_program,
                        cache = std::move(cache)]() mutable -> BackgroundRunner::Result {
    Surveyed done = survey_in_background(program, std::move(cache));
    return [&state, program, done = std::move(done)]() mutable {
      EncoderKnowledge& known = state.encoders;
      known.surveying = false;
      // The cache read from the file goes in before the new trials are stored; the other way round
      // it would overwrite them.
      if (done.loaded) {
        known.cache = std::move(*done.loaded);
        known.cache_read = true;
      }
      if (done.trials_new) {
        store_working_encoders(known.cache, program, done.identity, done.survey.working_hardware);
        save_cache_in_background(state);
      }
      // The path changed meanwhile: the next frame surveys the new one.
      if (program != known.surveyed_program) return;
      known.surveyed = true;
      known.identity = std::move(done.identity);
      known.survey = std::move(done.survey);
    };
  });
}

// Said once, not at every save (there is one after each measurement); a
// save that works again ends the silence.
void note_cache_save(AppState& state, const Status& saved) {
  bool& told = state.encoders.cache_unwritable_told;
  if (saved) {
    told = false;
    return;
  }
  if (told) return;
  told = true;
  const std::string note = "Die Messwerte können nicht gespeichert werden (" +
                           text::path_to_text(calibration_cache_path()) + ": " + saved.error().full_text() +
                           "); nach einem Neustart wird erneut gemessen.";
  // Beside what the status says already, which may be a recording's end.
  state.status = state.status == "Bereit" ? note : state.status + " " + note;
}

void save_cache_in_background(AppState& state) {
  // The job gets its own copy of the cache, so the state's may change while the file is written;
  // each later change submits its own save.
  state.measurer->submit([&state, cache = state.encoders.cache]() -> BackgroundRunner::Result {
    // If the directory cannot be made, the save is skipped and this error is the one reported.
    Status saved = platform::create_directories(config_dir());
    if (saved) saved = save_calibration_cache(calibration_cache_path(), cache);
    return [&state, saved = std::move(saved)] { note_cache_save(state, saved); };
  });
}

bool busy_recording(const AppState& state) {
  // A paused recording counts: its next piece would meet the measurement.
  return recording_active(state) || state.starting || state.finishing || state.start_waiting;
}

void request_measurement(AppState& state, const CalibrationKey& key, PresetSpeeds known) {
  state.encoders.measuring = true;
  // Each measurement gets a flag of its own, held by both the state and the job. Abandoning one
  // therefore does not touch the next, and the flag outlives whichever side lets go first. It is
  // atomic because it is set while the job reads it.
  auto abandoned = std::make_shared<std::atomic<bool>>(false);
  state.encoders.measurement_abandoned = abandoned;
  const QualitySettings level = quality_settings(state.config.quality);
  state.measurer->submit([&state, key, known = std::move(known), abandoned,
                          preset = std::string(level.preset),
                          crf = std::string(level.crf)]() -> BackgroundRunner::Result {
    // An abandoned measurement ends the preset run under way too.
    const FfmpegRunner measured_run = low_priority_ffmpeg_run(calibration_run_limit, abandoned);
    // Refuses to begin another run once the flag is set, while the flag given to measured_run ends
    // the one under way. The captures by reference hold because run is used only inside this job.
    const FfmpegRunner run = [&](std::string_view program, std::span<const std::string> arguments)
        -> Result<platform::CompletedProcess> {
      if (*abandoned) return fail(Error("abandoned"));
      return measured_run(program, arguments);
    };
    PresetSpeeds speeds =
        measure_preset_speeds(key.program, preset, crf, key.width, key.height, key.fps, run, known);
    return [&state, key, abandoned, speeds = std::move(speeds)]() mutable {
      // Cleared before the abandoned check: an abandoned measurement must also make room for the
      // next, or watch_encoders would never measure again. Its speeds are dropped, even those of
      // presets already finished.
      state.encoders.measuring = false;
      if (*abandoned) return;
      store_speeds(state.encoders.cache, key, std::move(speeds));
      save_cache_in_background(state);
    };
  });
}

// A finished survey counts only for the program configured now. After a change of the path the old
// result is ignored until the new program has been surveyed.
bool survey_in(const AppState& state) {
  return state.encoders.surveyed && state.encoders.surveyed_program == configured_program(state);
}

}  // namespace

std::optional<CalibrationKey> calibration_key(const AppState& state) {
  const EncoderKnowledge& e = state.encoders;
  if (!survey_in(state) || e.identity.empty() || e.screen_width == 0 || e.screen_height == 0) {
    return std::nullopt;
  }
  return CalibrationKey{.program = e.surveyed_program,
                        .identity = e.identity,
                        .width = e.screen_width,
                        .height = e.screen_height,
                        .fps = recording_fps(state.config.fps)};
}

VideoPlan current_video_plan(const AppState& state) {
  // After a hardware encoder failed to start, x264 overrides the configured encoder without
  // changing the configuration; take_started lifts this again.
  const std::string_view setting =
      state.software_fallback ? encoder_x264 : std::string_view(state.config.encoder);
  const auto key = calibration_key(state);
  const PresetSpeeds* speeds = key ? find_speeds(state.encoders.cache, *key) : nullptr;
  const EncoderSurveyResult none{.capabilities = {}, .working_hardware = {}, .windows = platform::is_windows};
  return plan_video(survey_in(state) ? state.encoders.survey : none, setting, state.config.quality,
                    recording_fps(state.config.fps), speeds);
}

void abandon_measurement(AppState& state) {
  // The flag is null until the first measurement. measuring stays true until the job's closure has
  // run, so no second measurement begins before the abandoned one is back.
  if (state.encoders.measurement_abandoned) *state.encoders.measurement_abandoned = true;
}

void forget_measurement(AppState& state, const CalibrationKey& key) {
  forget_speeds(state.encoders.cache, key);
  // Saved as well, otherwise the forgotten speeds would return from the file after a restart.
  save_cache_in_background(state);
}

// Takes at most one step per call and relies on being called again: a missing survey is requested
// first, and a measurement is considered only in a later frame, once the survey is in.
void watch_encoders(AppState& state) {
  if (state.encoders.surveying || state.startup_listing_pending) return;
  if (!state.encoders.surveyed || state.encoders.surveyed_program != configured_program(state)) {
    // No program, nothing to ask (a state not yet configured).
    if (configured_program(state).empty()) return;
    request_survey(state);
    return;
  }
  if (state.encoders.measuring || busy_recording(state)) return;
  const auto key = calibration_key(state);
  // Asks about the encoder the plan settles on, which may differ from the configured one.
  if (!key || !needs_preset_measurement(current_video_plan(state).encoder)) return;
  const std::string_view own = quality_settings(state.config.quality).preset;
  const PresetSpeeds* speeds = find_speeds(state.encoders.cache, *key);
  if (speeds && preset_measurement_complete(own, *speeds)) return;
  // Speeds from an incomplete earlier measurement go along by value, since the cache they are
  // found in may change while the job runs.
  request_measurement(state, *key, speeds ? *speeds : PresetSpeeds{});
}

}  // namespace ravelo
