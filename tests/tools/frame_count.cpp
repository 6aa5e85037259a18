// Counts the pictures of a recording of the test picture: how many frames
// the file holds and how many different frame numbers (screen instants)
// they show.
//
//   frame_count FILE
//
// Prints key=value lines: frames, numbered (frames whose barcode reads),
// distinct, distinct_share (distinct / frames), first and last number,
// rate (the file's stated frame rate), distinct_per_second, and repeats_at
// (the file times, in seconds, of the first 60 frames that repeat a picture).
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "barcode.h"
#include "media_pipe.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: frame_count FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  const auto facts = ravelo::tools::video_facts(path);
  if (facts.width <= 0 || facts.height <= 0) {
    std::fprintf(stderr, "frame_count: no video stream in %s\n", path.c_str());
    return 1;
  }
  ravelo::tools::PipeRecords frames(ravelo::tools::gray_frames_command(path),
                                    static_cast<std::size_t>(facts.width) * static_cast<std::size_t>(facts.height));
  long count = 0;
  long numbered = 0;
  std::set<std::uint32_t> numbers;
  std::vector<double> repeats;  // file times of frames that show no new picture
  while (const unsigned char* gray = frames.next()) {
    ++count;
    if (auto n = ravelo::tools::read_barcode(gray, facts.width, facts.height)) {
      ++numbered;
      if (!numbers.insert(*n).second && facts.rate > 0) repeats.push_back(static_cast<double>(count - 1) / facts.rate);
    }
  }
  const double share = count == 0 ? 0 : static_cast<double>(numbers.size()) / static_cast<double>(count);
  const double seconds = facts.rate > 0 ? static_cast<double>(count) / facts.rate : 0;
  std::printf("frames=%ld\nnumbered=%ld\ndistinct=%zu\ndistinct_share=%.4f\n", count, numbered, numbers.size(),
              share);
  if (!numbers.empty()) std::printf("first=%u\nlast=%u\n", *numbers.begin(), *numbers.rbegin());
  std::printf("rate=%.3f\ndistinct_per_second=%.2f\n", facts.rate,
              seconds > 0 ? static_cast<double>(numbers.size()) / seconds : 0.0);
  // Where the repeats lie tells a steady loss from one in bursts.
  std::printf("repeats_at=");
  for (std::size_t i = 0; i < repeats.size() && i < 60; ++i) std::printf("%s%.2f", i == 0 ? "" : ",", repeats[i]);
  std::printf("\n");
  return count > 0 ? 0 : 1;
}
