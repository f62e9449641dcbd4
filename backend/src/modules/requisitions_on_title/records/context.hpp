#pragma once
// One set of case facts that another source offers the requisitions
// document (the case profile, the contract for sale, the land registry
// builder or the bare matter). Carried only: nothing stores it.
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"

namespace tb::rot {

struct MatterContextImport {
    std::string source_tool;  // "case-hub", "contract-for-sale", "pra-builder" or "core"
    std::optional<std::string> client_name;
    std::optional<std::string> reference;
    std::optional<std::string> property_address;
    std::optional<double> consideration;
    std::optional<std::string> property_type;
    std::optional<std::string> tenure;
    std::optional<std::string> county;
    std::vector<std::string> folios;
    std::vector<std::string> buyers;
    std::vector<std::string> sellers;
    std::optional<std::string> vendor_solicitor;
    std::optional<std::string> purchaser_solicitor;
    std::optional<std::string> completion_date;
    std::vector<RotSearchResult> searches;
    bool operator==(const MatterContextImport&) const = default;
};
TB_JSON_RECORD(MatterContextImport)

}  // namespace tb::rot
