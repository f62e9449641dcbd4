#pragma once
// The facts another source (the case hub, the contract for sale, the
// requisitions on title, or the bare matter) offers the register, with the
// requisition items that call for an undertaking. Carried only.
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace tb::undertakings {

struct RotUndertakingItem {
    std::string key;
    std::string section;
    std::string text;
    std::string status;
    std::optional<std::string> reply_text;
    bool operator==(const RotUndertakingItem&) const = default;
};
TB_JSON_RECORD(RotUndertakingItem)
using UrRotUndertakingItem = RotUndertakingItem;

struct UrMatterContext {
    std::string source_tool;  // "case-hub", "contract-for-sale", "requisitions-on-title" or "core"
    std::optional<std::string> client_name;
    std::optional<std::string> reference;
    std::optional<std::string> property_address;
    std::optional<std::string> property_type;
    std::optional<std::string> tenure;
    std::optional<std::string> county;
    std::vector<std::string> folios;
    std::vector<std::string> buyers;
    std::vector<std::string> sellers;
    std::optional<std::string> vendor_solicitor;
    std::optional<std::string> purchaser_solicitor;
    std::optional<std::string> completion_date;
    std::optional<std::string> vendor_undertakings;
    std::vector<RotUndertakingItem> rot_undertaking_items;
    bool operator==(const UrMatterContext&) const = default;
};
TB_JSON_RECORD(UrMatterContext)

}  // namespace tb::undertakings
