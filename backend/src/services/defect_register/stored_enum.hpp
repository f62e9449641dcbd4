#pragma once
// The lenient reader of an enumeration stored as text: JSON arguments are
// read strictly (an unknown text is refused), but a stored column holding a
// text the value set does not know reads as the set's fallback.
#include <string_view>

#include "json/json.hpp"
#include "services/defect_register/enums.hpp"

namespace tb::defect_register {

template <json::Enum E>
E stored_enum(std::string_view text, E fallback) {
    const auto& m = json::enum_meta<E>();
    for (std::size_t i = 0; i < m.count; ++i)
        if (m.names[i] == text) return static_cast<E>(i);
    return fallback;
}

// The register's stored texts by their columns' own fallbacks: a defect of
// an unknown source was entered by hand, one of an unknown status is still
// open, and a resolution of an unknown kind is a requisition.
inline DefectSource parse_defect_source(std::string_view text) { return stored_enum(text, DefectSource::manual); }
inline DefectStatus parse_defect_status(std::string_view text) { return stored_enum(text, DefectStatus::open); }
inline ResolutionType parse_resolution_type(std::string_view text) {
    return stored_enum(text, ResolutionType::requisition);
}

}  // namespace tb::defect_register
