#include "platform/app/process_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace stuntline {

void keepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Blocks up to 32 MiB (the library's ceiling) come from the heap rather than their own
    // mappings, the heap is only trimmed once 256 MiB sit free at its top, and it grows in
    // 32 MiB steps. Resident memory stays at the frame's high-water mark, as it would anyway.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 32 * 1024 * 1024);
#endif
}

} // namespace stuntline
