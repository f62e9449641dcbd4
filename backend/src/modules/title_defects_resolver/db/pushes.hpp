#pragma once
// Handing defects and resolutions on to the tools that act on them, through
// the entry points those tools publish (services/published/entry_points.hpp):
// a requisition raised in the requisitions checklist, a draft in the
// undertakings register, a special condition in the contract for sale. Each
// receiving tool announces its own change; the callers announce this tool's.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/title_defects_resolver/records/records.hpp"

namespace tb::title {

// Raises an open defect's requisition in its matter's requisitions
// checklist; answers the checklist key, or none when the defect is closed or
// has no key.
Result<std::optional<std::string>> link_tdr_defect_to_rot(db::Connection& c, const TitleDefect& defect);
// Links every live defect of the matter; answers the keys raised.
Result<std::vector<std::string>> sync_tdr_defects_to_rot(db::Connection& c, const std::string& matter_id);

Result<std::vector<TdrPushAction>> list_tdr_push_actions(db::Connection& c, const std::string& matter_id,
                                                         const std::optional<std::string>& defect_id);
// The sync's answer and the number of defects it raised (with none, nothing
// was written).
struct TdrSynced {
    TdrPushResult result;
    std::size_t linked = 0;
};
Result<TdrSynced> tdr_sync_rot(db::Connection& c, const std::string& matter_id);
Result<TdrPushResult> tdr_push_defect_to_rot(db::Connection& c, const std::string& defect_id);
Result<TdrPushResult> tdr_push_resolution_undertaking(db::Connection& c, const std::string& resolution_id);
// Both resolution pushes write into the resolution's own matter.
Result<TdrPushResult> tdr_push_resolution_condition(db::Connection& c, const std::string& resolution_id);
Result<TdrPushResult> tdr_run_push_action(db::Connection& c, const std::string& matter_id, const std::string& action_id);

}  // namespace tb::title
