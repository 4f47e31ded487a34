// tolvanhex diff A B [--layout]: the two images compared by address, not by lines.
#pragma once

#include <string>

namespace tolvanhex {

// Exit statuses of diff, as cmp gives them.
constexpr int kDiffSame = 0;
constexpr int kDiffDiffer = 1;
constexpr int kDiffTrouble = 2; // an input is malformed; cannot open or read gives kCannotOpen

// Prints each range whose bytes differ with both sides' bytes, each range only one file holds,
// and with layout each record whose line differs while its bytes are the same.
int Diff(const std::string& a, const std::string& b, bool layout);

} // namespace tolvanhex
