// Memory that a program keeps but no longer needs the contents of.
#pragma once

#include <cstddef>

// Gives the whole pages inside [data, data + size) back to the system: the memory stays the
// caller's, reads as zeros afterwards, and is resident again only where it is written. For a
// large buffer whose contents are done with but whose size is kept.
void ReleasePages(void* data, std::size_t size);
