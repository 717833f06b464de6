#include "core/memory/allocator_tuning.hpp"

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillomore {
namespace {

#if defined(__GLIBC__)
// The largest block glibc would ever serve from the heap on its own (its ceiling for the
// adaptive threshold on 64-bit systems): blocks above it are rare and may keep their mapping.
constexpr int kMmapThresholdBytes = 32 * 1024 * 1024;
// Free memory at the top of the heap is handed back once it exceeds this. Well above a
// listing's transient working set at ten thousand tasks, well below what a desktop notices.
constexpr int kTrimThresholdBytes = 128 * 1024 * 1024;

bool user_set_malloc_tunables() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables != nullptr && std::strstr(tunables, "glibc.malloc.") != nullptr;
}
#endif

}  // namespace

bool tune_allocator() {
#if defined(__GLIBC__)
    if (user_set_malloc_tunables()) return false;
    // mallopt answers 1 on success; a sanitizer's allocator answers otherwise.
    const bool mmap_set = mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes) == 1;
    const bool trim_set = mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes) == 1;
    return mmap_set && trim_set;
#else
    return false;
#endif
}

}  // namespace quillomore
