#include "base/large_buffer.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace tb::memory {

namespace {
// Below this the few faults cost less than the advice.
constexpr std::size_t kWorthAdvising = std::size_t{4} << 20;
constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
}  // namespace

void reserve_large(std::string& out, std::size_t total) {
    if (total <= out.capacity()) return;
    out.reserve(total);
    if (out.capacity() < kWorthAdvising) return;
    // Only whole large pages inside the room can be backed by them; the
    // text already in it moved with the reserve and is unaffected.
    auto begin = reinterpret_cast<std::uintptr_t>(out.data());
    auto end = begin + out.capacity();
    begin = (begin + kLargePage - 1) & ~(kLargePage - 1);
    end &= ~(kLargePage - 1);
    if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace tb::memory
