#pragma once
// The lenient reader of an enumeration stored as text: JSON arguments are
// read strictly (an unknown text is refused), but a stored column holding a
// text the value set does not know reads as the set's fallback.
#include <string_view>

#include "json/json.hpp"

namespace tb::defect_register {

template <json::Enum E>
E stored_enum(std::string_view text, E fallback) {
    const auto& m = json::enum_meta<E>();
    for (std::size_t i = 0; i < m.count; ++i)
        if (m.names[i] == text) return static_cast<E>(i);
    return fallback;
}

}  // namespace tb::defect_register
