// Writing Intel HEX text with no document: every record is rebuilt from its header as read
// and its data bytes, taken one after another from the image, with a fresh checksum and CR LF;
// then the end-of-file record ":00000001FF" CR LF.
#pragma once

#include "doc/hex_parse.h"

#include <cstddef>
#include <string>
#include <vector>

// The exact length of the text of these n records and the end-of-file record.
std::size_t HexTextLength(const RecordHeader* headers, std::size_t n);
// Writes that text at out (HexTextLength bytes, no NUL) and returns its end.
char* WriteHexRecords(const RecordHeader* headers, std::size_t n, const unsigned char* image,
                      char* out);
// Saves that text to path through a complete temporary file that then replaces it; 1, or 0
// with the reason in errno and any earlier file at path left as it was. After a save that
// replaced a file, givenUp (when given) names the extended attributes of the old file that the
// new one could not be given.
int SaveHexRecords(const char* path, const RecordHeader* headers, std::size_t n,
                   const unsigned char* image, std::vector<std::string>* givenUp = nullptr);
