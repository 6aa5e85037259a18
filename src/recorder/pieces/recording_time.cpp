/*
 * Pure arithmetic on clock readings and track lengths: the counted time while recording, a piece's
 * kept length and cut point, and the check of the joined length against the pieces' sum.
 */
#include "recorder/pieces/recording_time.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ravelo {

double elapsed_recording_seconds(std::span<const double> finished_pieces,
                                 std::optional<platform::MonoTime> running_since,
                                 platform::MonoTime now) {
  double seconds = std::accumulate(finished_pieces.begin(), finished_pieces.end(), 0.0);
  if (running_since && now > *running_since) {
    seconds += std::chrono::duration<double>(now - *running_since).count();
  }
  return seconds;
}

std::optional<platform::MonoTime> counting_since(platform::MonoTime started,
                                                 std::optional<platform::MonoTime> first_statistics) {
  if (!first_statistics) return std::nullopt;
  // Never before the start: started at 10.0 s with a first line at 10.3 s gives 10.0, not 9.8.
  return std::max(started, *first_statistics - std::chrono::milliseconds(500));
}

double kept_piece_seconds(const Mp4Summary& piece, double overrun, double ran) {
  double picture = 0;
  for (const Mp4Track& track : piece.tracks) {
    if (track.handler == "vide") picture = std::max(picture, track.duration_seconds);
  }
  // The max around `ran` keeps the upper bound from going below 0, which std::clamp does not
  // allow. Picture 12.4, overrun 0.3, ran 12.0: 12.1 is capped to 12.0.
  return std::clamp(picture - std::max(0.0, overrun), 0.0, std::max(0.0, ran));
}

std::optional<double> piece_cut_seconds(const Mp4Summary& piece) {
  if (piece.tracks.size() < 2) return std::nullopt;
  double shortest = piece.tracks.front().duration_seconds;
  for (const Mp4Track& track : piece.tracks) shortest = std::min(shortest, track.duration_seconds);
  return shortest;
}

bool joined_length_matches(double joined_seconds, std::span<const double> piece_seconds) {
  const double expected = std::accumulate(piece_seconds.begin(), piece_seconds.end(), 0.0);
  const double joints = piece_seconds.empty() ? 0.0 : static_cast<double>(piece_seconds.size() - 1);
  // Three pieces have two joints, so 0.3 s of difference is allowed.
  return std::abs(joined_seconds - expected) <= 0.2 + 0.05 * joints;
}

}  // namespace ravelo
