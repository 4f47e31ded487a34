/*
 * Opens an input by path, passes its lines to the caller's function through WalkLines, and words
 * open, read and format failures for standard error.
 */
#include "tools/hex_walk.h"

#include "tools/input.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace tolvanhex {

void SayTrouble(const std::string& name, const RecordReader& reader, Step step) {
    if (step == Step::kMalformed) {
        const Fault& f = reader.GetFault();
        std::fprintf(stderr, "tolvanhex: %s:%llu:%llu: %s\n", name.c_str(),
                     static_cast<unsigned long long>(f.line),
                     static_cast<unsigned long long>(f.column), f.reason.c_str());
    } else {
        // Every step other than kMalformed lands here, so call this only for a step that stopped
        // the reading.
        std::fprintf(stderr, "tolvanhex: cannot read %s: %s\n", name.c_str(),
                     std::strerror(reader.Errno()));
    }
}

WalkEnd WalkInput(const std::string& path, const std::function<bool(const Line&)>& fn) {
    const std::string name = DisplayName(path);
    int fd = -1;
    if (const int err = OpenForReading(path, fd)) {
        std::fprintf(stderr, "tolvanhex: cannot open %s: %s\n", name.c_str(), std::strerror(err));
        return WalkEnd::kCannotRead;
    }
    // Closes the file once WalkLines returns or fn throws; descriptor 0 is not owned and stays
    // open.
    const Descriptor closer(fd);
    RecordReader reader(fd);
    return WalkLines(reader, name, fn);
}

} // namespace tolvanhex
