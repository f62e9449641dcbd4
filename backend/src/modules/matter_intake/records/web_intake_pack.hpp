#pragma once
// The web intake pack: the one JSON file an outside intake form writes for a
// new instruction. Every member may be missing or null; other members are
// ignored; a member given twice is refused.
#include <optional>
#include <string>

#include "json/json.hpp"

namespace tb::intake {

struct WebIntakePack {
    std::optional<std::string> format;  // "qbr_web_intake_v1"; any "qbr_web_intake" version reads alike
    std::optional<std::string> client_name;
    std::optional<std::string> client_email;
    std::optional<std::string> client_phone;
    std::optional<std::string> client_address;
    std::optional<std::string> property_address;
    std::optional<double> purchase_price;
    std::optional<std::string> matter_type;
    std::optional<std::string> vendor_name;
    std::optional<std::string> vendor_solicitor;
    std::optional<std::string> lender;
    std::optional<std::string> notes;
    std::optional<std::string> target_completion;
    std::optional<std::string> folio;
    bool operator==(const WebIntakePack&) const = default;
};
TB_JSON_RECORD(WebIntakePack)

}  // namespace tb::intake
