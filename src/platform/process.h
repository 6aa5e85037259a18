#pragma once

// Everything about processes at once, for code that uses several parts:
// child processes and their pipes, whole runs, the program search and this
// process itself.
#include "platform/child.h"
#include "platform/pipe_end.h"
#include "platform/program_search.h"
#include "platform/run_to_completion.h"
#include "platform/this_process.h"
