// The place and the cause of a refused file, in English, for the line tolvanhex prints after
// the editor's own message.
#pragma once

#include "doc/hex_parse.h"

#include <string>

namespace tolvanhex {

// "NAME:LINE: cause" where the reader knows the line, "NAME: cause" where it does not.
std::string DescribeRejection(const std::string& name, const HexRejection& r);

} // namespace tolvanhex
