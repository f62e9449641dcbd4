#pragma once
// The requisitions tool's per-matter document, as far as opening a matter
// from an intake needs it: the property's address and folios.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace tb::rot {

struct RotFolio {
    std::string folio_number;
    std::optional<std::string> county;
    bool operator==(const RotFolio&) const = default;
};
TB_JSON_RECORD(RotFolio)

struct RotProperty {
    std::string address;
    std::vector<RotFolio> folios;
    bool operator==(const RotProperty&) const = default;
};
TB_JSON_RECORD(RotProperty)

struct RotMatterDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    RotProperty property;
    std::string created_at;
    std::string updated_at;
    bool operator==(const RotMatterDetail&) const = default;
};
TB_JSON_RECORD(RotMatterDetail)

RotMatterDetail new_rot_detail(const std::string& matter_id);

}  // namespace tb::rot
