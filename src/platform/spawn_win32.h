#pragma once

// Shared by the Win32 process sources of this folder only.
#include <windows.h>

#include <span>
#include <string>
#include <string_view>

#include "platform/child.h"
#include "platform/error.h"
#include "platform/win32_support.h"

namespace ravelo::platform::win32 {

// A started child with the parent's ends of its pipes.
struct Spawned {
  Handle process;
  Handle thread;
  DWORD pid = 0;
  Handle in;
  Handle out;
  Handle err;
};

// `own_job`: a job the child is put into instead of the parent-lifetime one.
Result<Spawned> spawn_process(std::string_view program, std::span<const std::string> arguments,
                              const SpawnOptions& options, HANDLE own_job = nullptr);

}  // namespace ravelo::platform::win32
