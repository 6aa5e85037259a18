// The measurements of bench/run that need the program's own functions:
//   ravelo_bench start|stop|flood|atlas|finish|in-place|first-data|calibration|preset-plan WORK_DIR
// Each prints one line per figure. Linux only (reads /proc/self/status).
#include <string>
#include <vector>

#include "atlas_bench.h"
#include "calibration_bench.h"
#include "bench_support.h"
#include "finish_bench.h"
#include "first_data_bench.h"
#include "flood_bench.h"
#include "in_place_bench.h"
#include "platform/process.h"
#include "preset_plan.h"
#include "start_bench.h"
#include "stop_bench.h"

// Runs the one measurement named by the first argument and returns 0 once it has finished.
// Failures do not come back here: give_up ends the program from wherever it is called, so there
// are no results to check. The working directory is required for every measurement, though start,
// atlas, calibration and preset-plan do not use it.
int main(int argc, char** argv) {
  const std::vector<std::string> args = ravelo::platform::utf8_arguments(argc, argv);
  // Three entries, because the program's own name is the first.
  if (args.size() != 3) {
    ravelo::bench::give_up("usage: ravelo_bench start|stop|flood|atlas|finish|in-place|first-data|calibration|preset-plan WORK_DIR");
  }
  // The references point into args, and the size check above makes both indexes valid.
  const std::string& what = args[1];
  const std::string& work_dir = args[2];
  if (what == "start") {
    ravelo::bench::bench_start();
  } else if (what == "stop") {
    ravelo::bench::bench_stop(work_dir);
  } else if (what == "finish") {
    ravelo::bench::bench_finish(work_dir);
  } else if (what == "in-place") {
    ravelo::bench::bench_in_place_finish(work_dir);
  } else if (what == "atlas") {
    ravelo::bench::bench_atlas();
  } else if (what == "first-data") {
    ravelo::bench::bench_first_data(work_dir);
  } else if (what == "calibration") {
    ravelo::bench::bench_calibration();
  } else if (what == "preset-plan") {
    ravelo::bench::bench_preset_plan();
  } else if (what == "flood") {
    ravelo::bench::bench_flood(work_dir);
  } else {
    ravelo::bench::give_up("unknown measurement " + what);
  }
  return 0;
}
