#pragma once
// The register's per-matter document: the matter-level meta block, the
// property and the parties, and the matter's undertakings. Only the first
// four members are stored (`ur_matter_meta`.`data_json`); the undertakings
// live in their own table and the times are the row's.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/undertakings_register/records/undertaking.hpp"

namespace tb::undertakings {

struct UrParties {
    std::vector<std::string> vendor_names;
    std::vector<std::string> purchaser_names;
    std::optional<std::string> vendor_solicitor;
    std::optional<std::string> purchaser_solicitor;
    std::optional<std::string> acting_for;  // free text, carried as given
    bool operator==(const UrParties&) const = default;
};
TB_JSON_RECORD(UrParties)

struct UrPropertyInfo {
    std::string address;
    std::optional<std::string> county;
    std::optional<std::string> eircode;
    std::vector<std::string> folios;
    std::optional<std::string> tenure;
    std::optional<std::string> property_type;
    bool operator==(const UrPropertyInfo&) const = default;
};
TB_JSON_RECORD(UrPropertyInfo)

struct UrDeadlines {
    std::optional<std::string> contract_date;
    std::optional<std::string> completion_date;
    std::optional<std::string> undertaking_review_date;
    bool operator==(const UrDeadlines&) const = default;
};
TB_JSON_RECORD(UrDeadlines)

struct UrMeta {
    UrMode mode = UrMode::quick;
    UrMatterStatus status = UrMatterStatus::draft;
    UrDeadlines deadlines;
    std::optional<std::string> notes;
    std::string catalog_version;
    bool simple_view = false;
    bool operator==(const UrMeta&) const = default;
};
TB_JSON_RECORD(UrMeta)

struct UrMatterDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    UrMeta meta;
    UrPropertyInfo property;
    UrParties parties;
    std::vector<Undertaking> undertakings;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const UrMatterDetail&) const = default;
};
TB_JSON_RECORD(UrMatterDetail)

// What `ur_matter_meta`.`data_json` holds.
struct UrStoredMatterData {
    std::int32_t schema_version = 1;
    UrMeta meta;
    UrPropertyInfo property;
    UrParties parties;
    bool operator==(const UrStoredMatterData&) const = default;
};
TB_JSON_RECORD(UrStoredMatterData)

// The document of a matter with nothing stored: quick mode, draft, catalogue
// "2026.1", empty blocks, both times now (the undertakings are the caller's).
UrMatterDetail new_ur_detail(const std::string& matter_id);

}  // namespace tb::undertakings
