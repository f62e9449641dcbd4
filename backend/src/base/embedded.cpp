/*
 * Looks a path up by exact match, scanning in table order; null when absent.
 */
#include "base/embedded.hpp"

namespace tb {

const EmbeddedFile* find_embedded(std::span<const EmbeddedFile> table, std::string_view path) {
    for (const auto& f : table)
        if (f.path && path == f.path) return &f;
    return nullptr;
}

}  // namespace tb
