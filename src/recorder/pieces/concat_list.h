#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

// The list file FFmpeg's concat demuxer reads ("-f concat -safe 0 -i LIST").
namespace ravelo {

// A path as one token of the list: in single quotes, within which nothing
// is special (a backslash stays), each ' written as '\''.
std::string concat_quoted(std::string_view path);

// "ffconcat version 1.0" and one "file" line per path. Fails for a path
// with a line break, which the list cannot hold.
Result<std::string> concat_list_text(const std::vector<std::string>& paths);

}  // namespace ravelo
