/*
 * Suggests library templates for a matter, either from a mode and trusts the caller already holds
 * or from those stored with the will.
 */
#include "modules/will_drafter/engine/suggestions.hpp"

#include "modules/will_drafter/db/store.hpp"
#include "services/drafting/draft_rows.hpp"
#include "services/drafting/suggestions.hpp"

namespace tb::wills {

// The drafting tools' shared suggestions over the will library.
Result<std::vector<WdDocumentSuggestion>> suggest_will_documents(db::Connection& c, const matter::Matter& m,
                                                                 drafting::DraftMode mode,
                                                                 const drafting::TrustConfig& trusts) {
    return drafting::suggest_draft_documents(c, will_tables(), m, mode, trusts);
}

Result<std::vector<WdDocumentSuggestion>> wd_build_document_suggestions(db::Connection& c,
                                                                        const std::string& matter_id) {
    TB_TRY(matter::Matter m, drafting::read_draft_matter(c, matter_id));
    // Read straight from the tables and not through will_store(), which itself calls
    // suggest_will_documents. The matter is read first, so one that cannot be read ends the call
    // before this.
    const drafting::StoredPlan plan = drafting::stored_plan(c, will_tables(), matter_id);
    return suggest_will_documents(c, m, plan.mode, plan.trusts);
}

}  // namespace tb::wills
