// The commands of tolvanhex, shared by its two readers: the editor's (--editor) and the whole
// format's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvanhex {

enum Exit {
    kDone = 0,
    kRejected = 1,
    kEmpty = 2,
    kCannotOpen = 3,
    kCannotWrite = 4,
    kPatchRefused = 5,
    kBadChecksums = 6,
    kBadUsage = 64
};

struct Options {
    bool ignoreChecksums = false; // patch, rewrite, merge: go on over wrong checksums
    bool layout = false;          // diff: compare the records' lines too
};

// Writes text to standard output; kDone, or kCannotWrite after saying why.
int WriteStdout(std::string_view text);

// Prints the usage on standard error; kBadUsage.
int Usage();

// args: the command and its operands. Each returns the exit status.
int RunEditor(const std::vector<std::string>& args);
int RunWhole(const std::vector<std::string>& args, const Options& options);

} // namespace tolvanhex
