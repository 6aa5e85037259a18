#pragma once

#include <string>
#include <vector>

#include "platform/error.h"
#include "recorder/finishing/in_place_plan.h"
#include "recorder/mp4/mp4_reader.h"

// The fragmented recording made an ordinary MP4 where it lies: its media
// stay, a new index goes at the end (see in_place_plan.h for the order of
// the writes). Needs no room beyond the index.
namespace ravelo {

struct InPlacePlan {
  std::vector<FileStep> steps;
  Mp4Summary before;  // the fragmented file
  Mp4Summary after;   // the file once every step is done, as checked beforehand
};

// Reads the file and plans its finish; writes nothing. Fails with a short
// German reason for a layout it does not know or a read error.
Result<InPlacePlan> plan_in_place_finish(const std::string& path);

// Applies the steps in order; on a failure `done` (when given) tells how
// many were made.
Status apply_file_steps(const std::string& path, const std::vector<FileStep>& steps,
                        std::size_t* done = nullptr);

// Plans, applies and checks the result with the box reader. On a failure
// before the commit the file is as it was (or only cut where its last
// fragment was cut already; a new index that did not fit on the drive is
// cut off again); it plays either way.
Status finish_in_place(const std::string& path);

}  // namespace ravelo
