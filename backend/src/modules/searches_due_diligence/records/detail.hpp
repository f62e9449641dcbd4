#pragma once
// The searches tool's per-matter document. Three forms:
// - `SddDetail`, the whole document as commands answer and take it and as a
//   saved version keeps it (nine keys);
// - `StoredMatterData`, the text in `data_json` of `sdd_matter_data`: the
//   document without `matter_id` and the two times, which are the row's;
// - the shared copy in `matter_tool_data` ("searches-due-diligence"): the same
//   six keys as an in-memory value, every object's keys in byte order.
#include <cstdint>
#include <string>
#include <vector>

#include "json/date_time.hpp"
#include "json/json.hpp"
#include "modules/searches_due_diligence/records/finding.hpp"
#include "modules/searches_due_diligence/records/meta.hpp"
#include "modules/searches_due_diligence/records/property.hpp"
#include "modules/searches_due_diligence/records/search_item.hpp"

namespace tb::sdd {

inline constexpr const char* kToolId = "searches-due-diligence";

struct SddDetail {
    std::int32_t schema_version = 1;
    std::string matter_id;
    SddMeta meta;
    SddPropertyInfo property;
    SddParties parties;
    std::vector<SearchItem> searches;
    std::vector<Finding> findings;
    json::UtcDateTime created_at;
    json::UtcDateTime updated_at;
    bool operator==(const SddDetail&) const = default;
};
TB_JSON_RECORD(SddDetail)

// The stored form (its JSON name is "StoredMatterData").
struct StoredSddDocument {
    std::int32_t schema_version = 1;
    SddMeta meta;
    SddPropertyInfo property;
    SddParties parties;
    std::vector<SearchItem> searches;
    std::vector<Finding> findings;
    bool operator==(const StoredSddDocument&) const = default;
};
TB_JSON_RECORD(StoredSddDocument)

StoredSddDocument stored_form(const SddDetail& d);

// A document as first made for a matter that has none: schema 1, the new
// header, blank property and parties, no searches, no findings, both times
// now. The store adds the catalogue's searches (engine/catalogue.hpp).
SddDetail new_sdd_detail(const std::string& matter_id);

// The current time as the document's records hold it.
json::UtcDateTime sdd_now();

}  // namespace tb::sdd
