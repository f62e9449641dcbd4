#pragma once
// The requisitions tool's per-matter document, as far as opening a matter
// and keeping it in line with the matter hub need it: the meta block with its
// timetable and lender, the property with its folios, and the parties. The
// checklist of requisitions and the search results are carried as they are
// stored until the requisitions tool declares their records.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json.hpp"

namespace tb::rot {

enum class RotMode { quick, full };
TB_JSON_ENUM(RotMode)
enum class RotMatterStatus { draft, requisitions_sent, replies_received, rejoinders_sent, complete };
TB_JSON_ENUM(RotMatterStatus)
enum class ExportMode { first, supplemental, rejoinders };
TB_JSON_ENUM(ExportMode)
enum class ActingSide { purchaser, vendor };
TB_JSON_ENUM(ActingSide)

inline constexpr const char* kCatalogVersion = "2026.1";

struct RotDeadlines {
    std::optional<std::string> contract_date;
    std::optional<std::string> requisitions_due;
    std::optional<std::string> replies_due;
    std::optional<std::string> completion_date;
    std::optional<std::string> vendor_reply_date;
    bool operator==(const RotDeadlines&) const = default;
};
TB_JSON_RECORD(RotDeadlines)

struct RotMeta {
    RotMode mode = RotMode::quick;
    RotMatterStatus status = RotMatterStatus::draft;
    ExportMode export_mode = ExportMode::first;
    RotDeadlines deadlines;
    std::optional<std::string> notes;
    std::string catalog_version = kCatalogVersion;
    bool simple_view = false;
    std::optional<std::string> mortgage_lender;
    bool operator==(const RotMeta&) const = default;
};
TB_JSON_RECORD(RotMeta)

struct RotFolio {
    std::string folio_number;
    std::optional<std::string> county;
    bool operator==(const RotFolio&) const = default;
};
TB_JSON_RECORD(RotFolio)

struct RotPropertyInfo {
    std::string address;
    std::optional<std::string> county;
    std::optional<std::string> eircode;
    std::vector<RotFolio> folios;
    std::optional<std::string> tenure;
    std::optional<std::string> property_type;
    bool operator==(const RotPropertyInfo&) const = default;
};
TB_JSON_RECORD(RotPropertyInfo)

struct SolicitorDetails {
    std::string firm_name;
    std::optional<std::string> contact_name;
    std::optional<std::string> address;
    std::optional<std::string> email;
    std::optional<std::string> phone;
    bool operator==(const SolicitorDetails&) const = default;
};
TB_JSON_RECORD(SolicitorDetails)

struct RotParties {
    ActingSide acting_side = ActingSide::purchaser;
    std::vector<std::string> vendor_names;
    std::vector<std::string> purchaser_names;
    std::optional<std::string> vendor_type;
    SolicitorDetails vendor_solicitor;
    SolicitorDetails purchaser_solicitor;
    bool operator==(const RotParties&) const = default;
};
TB_JSON_RECORD(RotParties)

struct RotMatterDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    RotMeta meta;
    RotPropertyInfo property;
    RotParties parties;
    std::vector<nlohmann::json> checklist_items;
    std::vector<nlohmann::json> search_results;
    std::string created_at;
    std::string updated_at;
    bool operator==(const RotMatterDetail&) const = default;
};
TB_JSON_RECORD(RotMatterDetail)

RotMatterDetail new_rot_detail(const std::string& matter_id);

}  // namespace tb::rot
