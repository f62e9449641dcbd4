#pragma once
// The register's stored texts by their columns' own fallbacks, read
// leniently (json/stored_enum.hpp): a defect of an unknown source was
// entered by hand, one of an unknown status is still open, and a resolution
// of an unknown kind is a requisition.
#include <string_view>

#include "json/stored_enum.hpp"
#include "services/defect_register/enums.hpp"

namespace tb::defect_register {

inline DefectSource parse_defect_source(std::string_view text) {
    return json::stored_enum(text, DefectSource::manual);
}
inline DefectStatus parse_defect_status(std::string_view text) { return json::stored_enum(text, DefectStatus::open); }
inline ResolutionType parse_resolution_type(std::string_view text) {
    return json::stored_enum(text, ResolutionType::requisition);
}

}  // namespace tb::defect_register
