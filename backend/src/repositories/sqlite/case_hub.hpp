#pragma once
// What hangs off a matter around the matter page: the activity log's
// listing, the links between matters, and the hub that gathers a matter's
// state in one answer. Callers hold the database lock; nothing here opens a
// transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "json/json.hpp"
#include "records/matter/matter.hpp"

namespace tb::repo {

// One entry of a matter's activity log. `detail_json` stays JSON text.
struct MatterActivity {
    std::string id;
    std::string matter_id;
    std::optional<std::string> profile_id;
    std::string activity_type;
    std::string summary;
    std::optional<std::string> detail_json;
    std::string created_at;
    bool operator==(const MatterActivity&) const = default;
};
TB_JSON_RECORD(MatterActivity)

// One live link as seen from one of its two matters.
struct MatterLink {
    std::string id;
    std::string matter_id;
    std::string linked_matter_id;
    std::string link_type;
    std::string direction;  // "outbound" from the link's source, "inbound" from its target
    std::string notes;
    std::optional<std::string> linked_matter_title;
    std::optional<std::string> linked_matter_reference;
    std::optional<matter::MatterType> linked_matter_type;
    std::string created_at;
    bool operator==(const MatterLink&) const = default;
};
TB_JSON_RECORD(MatterLink)

struct CreateMatterLinkInput {
    std::string matter_id;
    std::string linked_matter_id;
    std::string link_type;
    std::optional<std::string> notes;
    std::optional<std::string> profile_id;  // the acting profile, for the activity entry
    bool operator==(const CreateMatterLinkInput&) const = default;
};
TB_JSON_RECORD(CreateMatterLinkInput)

// One live tool attachment; `status_json` stays JSON text.
struct MatterAttachedTool {
    std::string id;
    std::string matter_id;
    std::string tool_id;
    std::string status_json;
    std::string attached_at;
    std::optional<std::string> detached_at;
    bool operator==(const MatterAttachedTool&) const = default;
};
TB_JSON_RECORD(MatterAttachedTool)

struct MatterHub {
    std::string matter_id;
    std::optional<std::string> profile_id;
    std::optional<std::string> profile_display_name;
    matter::MatterType matter_type = matter::MatterType::residential_purchase;
    matter::MatterStage stage = matter::MatterStage::instruction;
    matter::CaseProfile case_profile;
    matter::KeyDates key_dates;
    std::string internal_notes;
    std::vector<MatterAttachedTool> attached_tools;
    std::vector<MatterActivity> recent_activity;
    std::int64_t document_count = 0;
    std::vector<MatterLink> linked_matters;
    bool operator==(const MatterHub&) const = default;
};
TB_JSON_RECORD(MatterHub)

// ---- activity ---------------------------------------------------------------------

// The whole log of a matter, newest first (the matter itself is not looked up).
Result<std::vector<MatterActivity>> list_matter_activity_entries(db::Connection& c, const std::string& matter_id);
// A list of entries as its JSON array text.
std::string serialize_matter_activity(const std::vector<MatterActivity>& entries);

// ---- links ------------------------------------------------------------------------

// The live links of a matter whose other matter is live, newest first.
Result<std::vector<MatterLink>> list_matter_link_rows(db::Connection& c, const std::string& matter_id);
// Links two live matters (never a matter to itself, never twice in either
// direction) and logs "matter_linked" on the source matter.
Result<MatterLink> create_matter_link_record(db::Connection& c, const CreateMatterLinkInput& input);
// Removes one live link; "Not found: Matter link not found: <id>" otherwise.
Result<void> delete_matter_link_record(db::Connection& c, const std::string& id);

// ---- the hub ------------------------------------------------------------------------

// The live, current documents of a matter.
Result<std::int64_t> count_current_matter_files(db::Connection& c, const std::string& matter_id);
Result<MatterHub> load_matter_hub(db::Connection& c, const std::string& matter_id);

}  // namespace tb::repo
