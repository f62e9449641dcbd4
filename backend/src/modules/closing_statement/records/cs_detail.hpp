#pragma once
// The closing statement's per-matter document, as far as opening a matter
// and keeping it in line with the matter hub need it: the parties, the
// property address, the completion date and the purchase price.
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

struct CsParties {
    std::optional<std::string> purchaser;
    std::optional<std::string> vendor;
    std::optional<std::string> vendor_solicitor;
    bool operator==(const CsParties&) const = default;
};
TB_JSON_RECORD(CsParties)

struct CsPurchase {
    double price = 0.0;  // euro
    bool operator==(const CsPurchase&) const = default;
};
TB_JSON_RECORD(CsPurchase)

struct CsDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    CsMeta meta;
    CsParties parties;
    CsPurchase purchase;
    std::string created_at;
    std::string updated_at;
    bool operator==(const CsDetail&) const = default;
};
TB_JSON_RECORD(CsDetail)

CsDetail new_cs_detail(const std::string& matter_id);

}  // namespace tb::closing
