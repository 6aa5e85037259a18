// Any bytes as a fragmented recording to finish in place: the fragment
// reader asks only for bytes inside the file; when it takes the file, the
// index it builds points only at bytes that stay, the steps write nowhere
// but into headers and after the kept end, and the planned file reads
// without a fault. The seeds are those of the box reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "recorder/finishing/in_place_plan.h"
#include "recorder/mp4/finished_moov.h"
#include "recorder/mp4/fragment_samples.h"

namespace {

using ravelo::fuzz::require;

void check(std::string_view file) {
  const ravelo::ReadAt read_at = [&](std::uint64_t offset, std::size_t length) {
    require(offset < file.size() && length <= file.size() - offset, "reads stay inside the file");
    return std::string(file.substr(static_cast<std::size_t>(offset), length));
  };
  const auto recording = ravelo::mp4::read_fragmented_recording(file.size(), read_at);
  if (!recording) return;
  require(recording->whole_size <= file.size(), "the kept part is inside the file");
  require(recording->moov_offset + recording->moov.size() <= recording->whole_size, "the index is kept");
  for (const std::uint64_t header : recording->old_headers) {
    require(header + 8 <= recording->whole_size, "old headers are in the kept part");
  }
  for (const auto& track : recording->tracks) {
    require(track.sizes.size() == track.durations.size() && track.sizes.size() == track.composition_offsets.size(),
            "one size, duration and offset per sample");
    std::size_t sample = 0;
    for (const auto& chunk : track.chunks) {
      std::uint64_t bytes = 0;
      for (std::uint32_t i = 0; i < chunk.samples; ++i) bytes += track.sizes.at(sample++);
      require(chunk.offset <= recording->whole_size && bytes <= recording->whole_size - chunk.offset,
              "every chunk lies in the kept part");
    }
    require(sample == track.sizes.size(), "the chunks hold every sample");
  }
  const auto moov = ravelo::mp4::finished_moov(*recording);
  if (!moov) return;
  require(moov->size() >= 16 && moov->substr(4, 4) == "moov", "the new index is a moov box");
  const auto steps = ravelo::in_place_steps(*recording, *moov, file.size());
  const auto planned = ravelo::planned_file(file.size(), read_at, steps, steps.size());
  (void)ravelo::read_mp4_summary(planned.size, planned.read_at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check(ravelo::fuzz::as_text(data, size));
  return 0;
}
