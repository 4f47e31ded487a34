#include "platform/core/memory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

void ReleasePages(void* data, std::size_t size) {
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0 || !data) return;
    const auto mask = static_cast<std::uintptr_t>(page) - 1;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Only pages wholly inside the range: the partial ones at its ends may hold other data.
    const std::uintptr_t from = (begin + mask) & ~mask;
    const std::uintptr_t to = (begin + size) & ~mask;
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}
