#pragma once
// File names as the system spells them. The program keeps every path as UTF-8 (that is what
// the toolkit shows and the settings store keeps); the system's calls take the bytes of the
// locale's character set. Under a UTF-8 locale the two are the same bytes and nothing is
// converted; under another (zh_CN.GB18030, say) a name from the command line is decoded
// from it, and a path is encoded back into it just before the system is asked to open it.
// A name that does not convert is passed through unchanged, so it still opens if its bytes
// name a file.
#include <string>

// The locale's bytes (argv, the terminal) to the program's UTF-8.
std::string FileNameFromSystem(const std::string& bytes);
// The program's UTF-8 to the bytes the system's calls expect.
std::string FileNameToSystem(const std::string& utf8);
