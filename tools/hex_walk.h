// Reading one whole input line by line for the commands that read several (merge, diff): the
// input opened, every line handed to a function, and what went wrong said in the tool's words.
#pragma once

#include "tools/hex_stream.h"

#include <functional>
#include <string>

namespace tolvanhex {

enum class WalkEnd {
    kDone,       // every line was handed over, up to the end of the input
    kStopped,    // the function asked to stop
    kMalformed,  // said: FILE:LINE:COLUMN: reason
    kCannotRead, // said: cannot open or read FILE: why
};

// Hands each line of path ("-": standard input) to fn, which returns false to stop there.
WalkEnd WalkInput(const std::string& path, const std::function<bool(const Line&)>& fn);

} // namespace tolvanhex
