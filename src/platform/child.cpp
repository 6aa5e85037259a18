#include "platform/child.h"

// What a child is on every platform: the parent's ends of its pipes.
namespace ravelo::platform {

PipeEnd Child::take_stdin() { return std::move(in_); }
PipeEnd Child::take_stdout() { return std::move(out_); }
PipeEnd Child::take_stderr() { return std::move(err_); }

}  // namespace ravelo::platform
