#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "platform/run_to_completion.h"

namespace ravelo {

// The bounds of every FFmpeg run that is not the recording (the probe and
// the device listings): a few seconds, and about a megabyte of output.
platform::RunLimits ffmpeg_query_limits();

// "FFmpeg antwortet nicht: PATH", for a run that passed its time.
Error ffmpeg_not_responding(std::string_view program);

// Runs one query within `limits`. Fails when the program cannot be started,
// and with ffmpeg_not_responding when it passed its time.
Result<platform::CompletedProcess> run_ffmpeg_query(std::string_view program,
                                                    std::span<const std::string> arguments,
                                                    const platform::RunLimits& limits);

}  // namespace ravelo
