/*
 * Runs a function on a thread that is never joined and returns a refused thread creation as an
 * error.
 */
#include "recorder/ffmpeg/detached_thread.h"

#include <system_error>
#include <thread>

namespace ravelo {

Status start_detached_thread(std::function<void()> body) {
  try {
    std::thread(std::move(body)).detach();
    return {};
  } catch (const std::system_error& e) {
    return fail(Error(e.code().message()));
  }
}

}  // namespace ravelo
