#pragma once
// The lenient reader of an enumeration stored as text. JSON arguments are
// read strictly (an unknown text is refused), but a stored column holding a
// text the value set does not know (a row written by hand, or by an older
// program) reads as a fallback rather than failing the whole read.
#include <cstddef>
#include <string_view>

#include "json/json.hpp"

namespace tb::json {

// The variant whose own name the text is, byte for byte (aliases do not
// count), else `fallback`: the set's first variant unless one is given.
template <Enum E>
E stored_enum(std::string_view text, E fallback = static_cast<E>(0)) {
    const auto& m = enum_meta<E>();
    for (std::size_t i = 0; i < m.count; ++i)
        if (m.names[i] == text) return static_cast<E>(i);
    return fallback;
}

}  // namespace tb::json
