#pragma once
// Which library templates a drafting tool suggests for a matter: by the
// draft's mode, the matter's type and the trusts the draft sets up, over the
// will texts every drafting library holds.
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "records/drafting/draft_records.hpp"
#include "records/matter/matter.hpp"
#include "services/drafting/draft_rows.hpp"

namespace tb::drafting {

// The mode and the trusts of a matter's stored draft, which its suggestions
// go by; a draft never opened is a simple one without trusts. A mode that
// does not read is simple; a row or a settings row that does not read
// records no trust.
struct StoredPlan {
    DraftMode mode = DraftMode::simple;
    TrustConfig trusts;
};
StoredPlan stored_plan(db::Connection& c, const DraftTables& tables, const std::string& matter_id);

// Highest priority first, equal priorities in the order they were made; a
// template is suggested once, for its first (highest) reason. A library that
// cannot be read is the caller's error, not an empty list: nothing to
// suggest and nothing readable are not the same answer.
Result<std::vector<DraftSuggestion>> suggest_draft_documents(db::Connection& c, const DraftTables& tables,
                                                     const matter::Matter& m, DraftMode mode, const TrustConfig& trusts);

}  // namespace tb::drafting
