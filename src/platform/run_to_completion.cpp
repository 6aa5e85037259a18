/*
 * Starts a program with both outputs piped and collects them until it finishes or a limit ends it.
 * Each pass of the loop reads the clock once, checks for exit, deadline and cancel, then waits
 * briefly for output, which a callback appends to the result. The exit code is fetched only after
 * the loop.
 */
#include "platform/run_to_completion.h"

#include <algorithm>
#include <optional>

#include "platform/bounded_run.h"

namespace ravelo::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The longest wait for output between two looks at the clock.
std::chrono::milliseconds wait_limit(SteadyClock::duration left) {
  // Rounds up, so 0.3 ms left waits 1 ms instead of spinning at 0; time already past gives 0, and
  // 5 s gives 20 ms.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return std::chrono::milliseconds(std::clamp<long long>(ms, 0, 20));
}

}  // namespace

Result<CompletedProcess> run_to_completion(std::string_view program,
                                           std::span<const std::string> arguments,
                                           const RunLimits& limits) {
  SpawnOptions options;
  options.in = Stdio::null;
  options.out = Stdio::piped;
  options.err = Stdio::piped;
  options.low_priority = limits.low_priority;
  auto run = BoundedRun::start(program, arguments, options);
  if (!run) return fail(std::move(run.error()));

  const auto started = SteadyClock::now();
  const auto forever = SteadyClock::time_point::max();
  const auto deadline = limits.time_limit.count() > 0 ? started + limits.time_limit : forever;
  std::optional<SteadyClock::time_point> drain_end;

  CompletedProcess done;
  const BoundedRun::OutputSink keep = [&](std::size_t stream, std::string_view bytes) {
    std::string& sink = stream == 0 ? done.out : done.err;
    // The min keeps the unsigned subtraction from wrapping. With a limit of 10 and 8 bytes kept, a
    // piece of 5 adds 2 and sets output_cut.
    const std::size_t room = limits.output_limit - std::min(limits.output_limit, sink.size());
    if (bytes.size() > room) done.output_cut = true;
    sink.append(bytes.substr(0, room));
  };
  std::optional<Error> read_error;
  for (;;) {
    const auto now = SteadyClock::now();
    // Set once, when the exit is first seen, so later output cannot extend the drain.
    if (!drain_end && run->has_exited()) drain_end = now + limits.drain_after_exit;
    if (read_error || (drain_end && (!run->output_open() || now >= *drain_end))) break;
    if (now >= deadline || (limits.cancel && *limits.cancel)) {
      done.timed_out = true;
      break;
    }
    auto until = std::min(deadline, drain_end.value_or(forever));
    // A cancel is looked for at least every 50 ms.
    if (limits.cancel) until = std::min(until, now + std::chrono::milliseconds(50));
    if (auto taken = run->take_output(wait_limit(until - now), keep); !taken) {
      read_error = std::move(taken.error());
    }
  }
  // Whatever is left (the program past its time, or a child of it holding
  // the pipes) is ended.
  if (done.timed_out || run->output_open()) run->end_group();
  auto code = run->wait();
  if (read_error) return fail(std::move(*read_error));
  if (!code) return fail(std::move(code.error()));
  done.exit_code = *code;
  return done;
}

}  // namespace ravelo::platform
