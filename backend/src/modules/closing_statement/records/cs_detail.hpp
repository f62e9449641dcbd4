#pragma once
// The closing statement's per-matter document, as far as opening a matter
// from an intake needs it: the property address, the completion date and
// the purchase price.
#include <cstdint>
#include <optional>
#include <string>

#include "json/json.hpp"

namespace tb::closing {

struct CsMeta {
    std::optional<std::string> property_address;
    std::optional<std::string> completion_date;
    bool operator==(const CsMeta&) const = default;
};
TB_JSON_RECORD(CsMeta)

struct CsPurchase {
    double price = 0.0;  // euro
    bool operator==(const CsPurchase&) const = default;
};
TB_JSON_RECORD(CsPurchase)

struct CsDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    CsMeta meta;
    CsPurchase purchase;
    std::string created_at;
    std::string updated_at;
    bool operator==(const CsDetail&) const = default;
};
TB_JSON_RECORD(CsDetail)

CsDetail new_cs_detail(const std::string& matter_id);

}  // namespace tb::closing
