// tolvanhex merge OUT IN...: the inputs' lines one after another, byte for byte, with one end
// record, and an extended address record put in wherever the address state an input starts
// from differs from the state the inputs before it left.
#pragma once

#include <string>
#include <vector>

namespace tolvanhex {

// The exit status; says on standard error why when it is not kDone. Nothing is written unless
// the whole merge succeeds.
int Merge(const std::string& out, const std::vector<std::string>& inputs, bool ignoreChecksums);

} // namespace tolvanhex
