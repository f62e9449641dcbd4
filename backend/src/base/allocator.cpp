#include "base/allocator.hpp"

#include <malloc.h>

namespace tb {

void tune_allocator() {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // No "fast bins": a freed small block is merged at once.
    mallopt(M_MXFAST, 0);
}

}  // namespace tb
