// The patches of `tolvanhex patch`: OFFSET=VALUE (an image offset, as the editor counts bytes)
// or @ADDRESS=VALUE (a load address as the records state it; VALUE as values.h reads it), and
// where each one lands in the image.
#pragma once

#include "tools/values.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvanhex {

struct Patch {
    std::string text; // the argument as given, to name it in messages
    bool byAddress = false;
    std::uint64_t where = 0;          // the offset, or the address
    std::vector<unsigned char> bytes; // a computed one's: zeros of its width until computed
    std::optional<ComputedValue> computed;
};

// Parses one PATCH argument. Empty, or why it is not a patch: the usage is wrong, or, with
// *readError set to its errno, the file of a file: value cannot be read.
std::string ParsePatch(const std::string& arg, Patch& patch, int* readError = nullptr);

// What placing a patch needs to know of a record: the address range its header states, where
// its bytes begin in the image, and the line of the file it starts on.
struct RecordPlace {
    std::uint32_t address = 0;
    std::uint32_t count = 0;
    std::size_t offset = 0;
    long line = 0;
};

// The image offset of the patch's first byte. Empty, or why the patch cannot be applied.
// An address patch starts in the one record whose range holds the address and runs on into
// the records that follow it in the file, while their addresses carry on without a gap;
// an address that a second record holds too is refused, as is a range that any other record
// also claims.
std::string PlacePatch(const Patch& patch, const std::vector<RecordPlace>& records,
                       std::size_t imageLength, std::size_t& offset);

} // namespace tolvanhex
