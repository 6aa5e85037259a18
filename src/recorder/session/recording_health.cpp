/*
 * Turns FFmpeg statistics into current rates and a verdict on whether the recording keeps up.
 * add() stores changed statistics with their time and computes rates between the oldest and newest
 * sample kept; check() then judges them. Both need times from the same clock, since the verdict
 * rests on differences.
 */
#include "recorder/session/recording_health.h"

namespace ravelo {
namespace {

constexpr double slow_speed = 0.95;
constexpr double enough_pictures = 0.9;  // of the wanted frame rate

double distinct(const FfmpegStats& s) {
  return static_cast<double>(s.frames) - static_cast<double>(s.duplicated);
}

}  // namespace

void RecordingHealth::add(double now, const FfmpegStats& stats) {
  // A repeat leaves seen_at as it was, so the stall time keeps running: 2 s without a change count
  // as bad, and 3 s more of that set falling_behind_.
  if (!samples_.empty() && samples_.back().stats == stats) {
    check(now);
    return;
  }
  samples_.push_back({now, stats});
  // Keep one sample at least a window older than the newest.
  while (samples_.size() > 2 && now - samples_[1].seen_at >= window_seconds) samples_.pop_front();

  const Sample& from = samples_.front();
  const Sample& to = samples_.back();
  const double span = to.seen_at - from.seen_at;
  if (samples_.size() >= 2 && span > 0) {
    HealthFigures f;
    f.pictures_per_second = (distinct(to.stats) - distinct(from.stats)) / span;
    f.dropped = to.stats.dropped;
    f.duplicated = to.stats.duplicated;
    if (from.stats.time_seconds && to.stats.time_seconds) {
      f.speed = (*to.stats.time_seconds - *from.stats.time_seconds) / span;
    }
    if (from.stats.size_bytes && to.stats.size_bytes && *to.stats.size_bytes >= *from.stats.size_bytes) {
      f.bitrate_kbits = static_cast<double>(*to.stats.size_bytes - *from.stats.size_bytes) * 8.0 /
                        1000.0 / span;
    }
    figures_ = f;
    // The counters are unsigned; std::min makes a count that went down give 0 instead of wrapping
    // round.
    window_drops_ = to.stats.dropped - std::min(to.stats.dropped, from.stats.dropped);
  }
  check(now);
}

bool RecordingHealth::bad_now(double now) const {
  if (samples_.empty()) return false;  // FFmpeg has not started writing yet
  if (now - samples_.back().seen_at >= stall_seconds) return true;
  if (!figures_) return false;
  if (figures_->speed && *figures_->speed < slow_speed) return true;
  if (figures_->pictures_per_second < enough_pictures * wanted_fps_) return true;
  return window_drops_ > 0;
}

void RecordingHealth::check(double now) {
  if (!bad_now(now)) {
    bad_since_.reset();
    falling_behind_ = false;
    return;
  }
  // Bad from 10 s on is reported at 13 s; a single good check in between starts the count anew.
  if (!bad_since_) bad_since_ = now;
  falling_behind_ = now - *bad_since_ >= hold_seconds;
}

}  // namespace ravelo
