// Reading an input line by line for every command of the whole format: every line handed to a
// function, and what went wrong said in the tool's words; for the commands that read several
// inputs (merge, diff), the input opened as well.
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

// Says on standard error why the reading of name stopped at step (kMalformed, kReadError).
void SayTrouble(const std::string& name, const RecordReader& reader, Step step);

// Hands each line reader gives to fn, which returns false to stop there. A malformed line or a
// read error is said once before() has run (it hands on what was written so far).
template <typename F, typename B>
WalkEnd WalkLines(RecordReader& reader, const std::string& name, F&& fn, B&& before) {
    Line line;
    for (;;) {
        const Step step = reader.Next(line);
        if (step == Step::kDone) return WalkEnd::kDone;
        if (step == Step::kLine) {
            if (!fn(line)) return WalkEnd::kStopped;
            continue;
        }
        before();
        SayTrouble(name, reader, step);
        return step == Step::kMalformed ? WalkEnd::kMalformed : WalkEnd::kCannotRead;
    }
}

template <typename F> WalkEnd WalkLines(RecordReader& reader, const std::string& name, F&& fn) {
    return WalkLines(reader, name, fn, [] {});
}

// Hands each line of path ("-": standard input) to fn, which returns false to stop there.
WalkEnd WalkInput(const std::string& path, const std::function<bool(const Line&)>& fn);

} // namespace tolvanhex
