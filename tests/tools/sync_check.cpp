// Finds the white flashes of the test picture and the beeps played with
// them in a recording, and prints how far each beep lies from its flash.
//
//   sync_check FILE [--min-events N] [--max-offset SECONDS] [--max-unpaired N]
//
// A flash starts at the first frame whose picture is bright; a beep at the
// first millisecond whose level is loud after 50 ms of quiet. Each flash is
// paired with the nearest beep within half a second (play the flashes at
// uneven intervals, so that no shift can pair a beep with the wrong flash). Prints one line per event and a summary;
// exits 1 when fewer than N pairs are found, more flashes than allowed have
// no beep, or a pair lies further apart than the bound (defaults: 6 events,
// 0.1 s, no flash without its beep).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "barcode.h"
#include "media_pipe.h"

namespace {

using ravelo::tools::PipeRecords;

constexpr double bright = 200;     // a flash is white; the picture stays below 191
constexpr int loud = 4000;         // the beep's peak is 16000
constexpr int quiet = 1000;
constexpr int window = 48;         // 1 ms at 48 kHz
constexpr int quiet_windows = 50;  // before a beep

std::vector<double> flash_times(const std::string& path) {
  const auto facts = ravelo::tools::video_facts(path);
  std::vector<double> times;
  if (facts.width <= 0) return times;
  PipeRecords frames(ravelo::tools::gray_frames_command(path),
                     static_cast<std::size_t>(facts.width) * static_cast<std::size_t>(facts.height));
  std::vector<double> levels;
  while (const unsigned char* gray = frames.next()) {
    levels.push_back(ravelo::tools::picture_brightness(gray, facts.width, facts.height));
  }
  if (levels.size() != facts.frame_times.size()) {
    std::fprintf(stderr, "sync_check: %zu pictures but %zu frame times\n", levels.size(), facts.frame_times.size());
    return {};
  }
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] > bright && (i == 0 || levels[i - 1] <= bright)) times.push_back(facts.frame_times[i]);
  }
  return times;
}

std::vector<double> beep_times(const std::string& path) {
  std::vector<double> times;
  const double start = ravelo::tools::audio_start(path);
  if (std::isnan(start)) return times;
  PipeRecords samples(ravelo::tools::mono_samples_command(path), window * 2);
  long index = 0;
  int quiet_run = quiet_windows;
  // A beep that starts in the last samples of a window leaves that window
  // between quiet and loud; the beep begins there, and the next window is
  // loud after it.
  bool rising = false;
  while (const unsigned char* bytes = samples.next()) {
    int peak = 0;
    for (int i = 0; i < window; ++i) {
      const auto s = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    if (peak > loud && (quiet_run >= quiet_windows || rising)) {
      const long onset = rising ? index - 1 : index;
      times.push_back(start + static_cast<double>(onset) * window / 48000.0);
    }
    rising = peak >= quiet && peak <= loud && quiet_run >= quiet_windows;
    quiet_run = peak < quiet ? quiet_run + 1 : 0;
    ++index;
  }
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: sync_check FILE [--min-events N] [--max-offset SECONDS] [--max-unpaired N]\n");
    return 2;
  }
  const std::string path = argv[1];
  int min_events = 6;
  double max_offset = 0.1;
  int max_unpaired = 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--min-events") min_events = std::atoi(argv[i + 1]);
    if (arg == "--max-offset") max_offset = std::atof(argv[i + 1]);
    if (arg == "--max-unpaired") max_unpaired = std::atoi(argv[i + 1]);
  }
  const auto flashes = flash_times(path);
  const auto beeps = beep_times(path);
  std::printf("flashes=%zu:", flashes.size());
  for (double t : flashes) std::printf(" %.3f", t);
  std::printf("\nbeeps=%zu:", beeps.size());
  for (double t : beeps) std::printf(" %.3f", t);
  std::printf("\n");
  // Flashes come at uneven intervals, so a beep shifted by one interval
  // cannot pass for the next flash's; a beep further than half a second
  // from every flash belongs to none.
  constexpr double pairing = 0.5;
  int events = 0;
  int unpaired = 0;
  double worst = 0;
  for (double flash : flashes) {
    const double* nearest = nullptr;
    for (const double& b : beeps) {
      if (nearest == nullptr || std::abs(b - flash) < std::abs(*nearest - flash)) nearest = &b;
    }
    if (nearest == nullptr || std::abs(*nearest - flash) > pairing) {
      ++unpaired;
      std::printf("flash %.3f s: no beep within %.1f s\n", flash, pairing);
      continue;
    }
    const double offset = *nearest - flash;
    ++events;
    worst = std::max(worst, std::abs(offset));
    std::printf("event %d: flash %.3f s, beep %.3f s, beep - flash %+.3f s\n", events, flash, *nearest, offset);
  }
  std::printf("events=%d unpaired=%d worst_offset=%.3f\n", events, unpaired, worst);
  return events >= min_events && unpaired <= max_unpaired && worst <= max_offset ? 0 : 1;
}
