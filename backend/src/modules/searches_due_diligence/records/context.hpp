#pragma once
// What another part of the application holds about a matter, offered to the
// searches tool: built afresh for each answer of the context command, sent
// back unchanged by the workspace when the user applies it, never stored.
#include <optional>
#include <string>
#include <vector>

#include "json/json.hpp"

namespace tb::sdd {

// A search as another tool recorded it; every value is that tool's own text.
struct ImportedSearch {
    std::string search_type;
    std::string title;
    std::string status;
    std::optional<std::string> ordered_date;
    std::optional<std::string> received_date;
    std::optional<std::string> result_summary;
    std::optional<std::string> provider;
    std::optional<std::string> order_reference;
    bool operator==(const ImportedSearch&) const = default;
};
TB_JSON_RECORD(ImportedSearch)

inline constexpr const char* kSourceCaseHub = "case-hub";
inline constexpr const char* kSourceContract = "contract-for-sale";
inline constexpr const char* kSourceCore = "core";

struct MatterContextImport {
    std::string source_tool;
    std::optional<std::string> client_name;
    std::optional<std::string> reference;
    std::optional<std::string> property_address;
    std::optional<std::string> property_type;
    std::optional<std::string> tenure;
    std::optional<std::string> county;
    std::vector<std::string> folios;
    std::vector<std::string> buyers;
    std::vector<std::string> sellers;
    std::optional<std::string> vendor_type;
    bool vendor_is_company = false;
    std::optional<std::string> completion_date;
    std::vector<ImportedSearch> searches;
    bool operator==(const MatterContextImport&) const = default;
};
TB_JSON_RECORD(MatterContextImport)

}  // namespace tb::sdd
