#pragma once
// The searches tool's per-matter document, as far as opening a matter from
// an intake needs it: the property facts, the parties and the completion
// deadline. The searches checklist and findings are carried as they are
// stored until the searches tool declares their records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json.hpp"

namespace tb::sdd {

struct SddDeadlines {
    std::optional<std::string> completion_date;
    bool operator==(const SddDeadlines&) const = default;
};
TB_JSON_RECORD(SddDeadlines)

struct SddMeta {
    SddDeadlines deadlines;
    bool operator==(const SddMeta&) const = default;
};
TB_JSON_RECORD(SddMeta)

struct SddPropertyInfo {
    std::string address;
    std::optional<std::string> county;
    std::vector<std::string> folios;
    bool is_leasehold = false;
    bool is_commercial = false;
    bool operator==(const SddPropertyInfo&) const = default;
};
TB_JSON_RECORD(SddPropertyInfo)

struct SddParties {
    std::vector<std::string> vendor_names;
    std::vector<std::string> purchaser_names;
    bool operator==(const SddParties&) const = default;
};
TB_JSON_RECORD(SddParties)

struct SddDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    SddMeta meta;
    SddPropertyInfo property;
    SddParties parties;
    std::vector<nlohmann::json> searches;
    std::vector<nlohmann::json> findings;
    std::string created_at;
    std::string updated_at;
    bool operator==(const SddDetail&) const = default;
};
TB_JSON_RECORD(SddDetail)

SddDetail new_sdd_detail(const std::string& matter_id);

}  // namespace tb::sdd
