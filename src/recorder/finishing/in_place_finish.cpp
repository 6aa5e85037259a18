/*
 * Turns a fragmented MP4 into an ordinary one by adding an index and rewriting box headers. The
 * plan is checked before anything is written: its steps are laid over the original reads, and the
 * imagined result is parsed like a real file. Only then are the steps applied in order, and the
 * file on the drive is read again and held against the same earlier summary. The count of
 * completed steps links the writing to the clean-up after a failure.
 */
#include "recorder/finishing/in_place_finish.h"

#include <algorithm>

#include "platform/fs.h"
#include "platform/writable_file.h"
#include "recorder/mp4/finished_moov.h"
#include "recorder/mp4/fragment_samples.h"
#include "recorder/mp4/mp4_file.h"

namespace ravelo {

Result<InPlacePlan> plan_in_place_finish(const std::string& path) {
  auto file = platform::ReadOnlyFile::open(path);
  if (!file) return fail(Error("Datei kann nicht geöffnet werden").caused_by(std::move(file.error())));
  auto size = file->length();
  if (!size) return fail(Error("Dateigröße kann nicht gelesen werden").caused_by(std::move(size.error())));
  BlockReader reader(*file);
  const ReadAt read_at = [&](std::uint64_t offset, std::size_t length) { return reader.read(offset, length); };

  // Reads through read_at hand back only bytes, so a failed read is remembered by the reader. It
  // is asked before the parse results, or a drive error would be reported as a broken layout.
  auto read_error = [&]() -> std::optional<Error> {
    if (auto& error = reader.error()) return Error("Datei kann nicht gelesen werden").caused_by(std::move(*error));
    return std::nullopt;
  };
  auto before = read_mp4_summary(*size, read_at);
  auto recording = mp4::read_fragmented_recording(*size, read_at);
  if (auto error = read_error()) return fail(std::move(*error));
  if (!before) return fail(std::move(before.error()));
  if (!recording) return fail(std::move(recording.error()));
  auto moov = mp4::finished_moov(*recording);
  if (!moov) return fail(std::move(moov.error()));

  InPlacePlan plan{in_place_steps(*recording, *moov, *size), *before, {}};
  // The planned view keeps pointers into plan.steps and reads through the open file, so the steps
  // must not change while it is in use.
  const PlannedFile planned = planned_file(*size, read_at, plan.steps, plan.steps.size());
  auto after = read_mp4_summary(planned.size, planned.read_at);
  if (auto error = read_error()) return fail(std::move(*error));
  if (!after || !finished_as_promised(plan.before, *after)) {
    return fail(Error("der neue Index passt nicht zu den Fragmenten"));
  }
  plan.after = *after;
  return plan;
}

Status apply_file_steps(const std::string& path, const std::vector<FileStep>& steps, std::size_t* done_steps) {
  if (done_steps) *done_steps = 0;
  auto file = platform::WritableFile::open_existing(path);
  if (!file) return fail(Error("Datei kann nicht zum Schreiben geöffnet werden").caused_by(std::move(file.error())));
  for (const FileStep& step : steps) {
    Status done;
    switch (step.kind) {
      case FileStep::Kind::truncate: done = file->truncate(step.offset); break;
      case FileStep::Kind::write: done = file->write_at(step.offset, step.bytes); break;
      case FileStep::Kind::sync: done = file->sync(); break;
    }
    if (!done) return fail(Error("Datei kann nicht geschrieben werden").caused_by(std::move(done.error())));
    if (done_steps) ++*done_steps;
  }
  return {};
}

Status finish_in_place(const std::string& path) {
  auto plan = plan_in_place_finish(path);
  if (!plan) return fail(std::move(plan.error()));
  std::size_t done = 0;
  if (auto applied = apply_file_steps(path, plan->steps, &done); !applied) {
    // Before the new index is named, what lies after the fragments is only
    // the part of it that was written (a full drive): cut it off again.
    const auto named = std::ranges::find_if(plan->steps, [](const FileStep& s) { return s.bytes == "moov"; });
    // Without a cut at the start the steps begin write, sync, name: the name has index 2, and done
    // <= 2 means it was not completed. The type sits 4 bytes into its box, hence offset - 4 for
    // the box's start.
    if (named != plan->steps.end() && done <= static_cast<std::size_t>(named - plan->steps.begin())) {
      (void)apply_file_steps(path, {{FileStep::Kind::truncate, named->offset - 4, {}}});
    }
    return applied;
  }
  auto result = read_mp4_file(path);
  if (!result) return fail(std::move(result.error()));
  if (!finished_as_promised(plan->before, *result)) return fail(Error("die fertige Datei ist nicht vollständig"));
  return {};
}

}  // namespace ravelo
