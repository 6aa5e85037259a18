/*
 * Builds job objects with the kill-on-close limit, one per call or one shared by the whole
 * process.
 */
#include "platform/job_win32.h"

namespace ravelo::platform::win32 {

Handle kill_on_close_job() {
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (!job) return job;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    return Handle();
  }
  return job;
}

HANDLE parent_lifetime_job() {
  // The first result is kept, null included: a failure is not retried.
  static const HANDLE job = kill_on_close_job().release();
  return job;
}

}  // namespace ravelo::platform::win32
