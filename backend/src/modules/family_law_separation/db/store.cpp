/*
 * Connects the shared drafting store to this tool's tables and supplies the callbacks for
 * suggestions, recent documents and calculated tax. Loading and saving a record pass straight
 * through that store, while the suggestions can also be asked for on their own, without loading
 * the record.
 */
#include "modules/family_law_separation/db/store.hpp"

#include "modules/family_law_separation/db/library.hpp"
#include "modules/family_law_separation/tool_id.hpp"
#include "services/drafting/draft_store_impl.hpp"
#include "services/drafting/suggestions.hpp"

template class tb::drafting::DraftStore<tb::family_law::FlsTool>;

namespace tb::family_law {

const drafting::DraftTables& fls_tables() {
    static const drafting::DraftTables tables{
        .prefix = "fls", .tool_id = kToolId, .log_area = "family_law", .catalog_version = kCatalogVersion};
    return tables;
}

// Building this calls fls_tables(), whose own static is then made first, so the order in which
// files are initialised does not matter.
const FlsStore& fls_store() {
    static const FlsStore store({
        .tables = fls_tables(),
        .suggestions =
            [](db::Connection& c, const matter::Matter& m, drafting::DraftMode mode, const drafting::TrustConfig& t) {
                // Uses the mode and trusts the store passes in, not those read back from the
                // table.
                return drafting::suggest_draft_documents(c, fls_tables(), m, mode, t);
            },
        .recent_documents = [](db::Connection& c, const std::string& matter_id) {
            return list_family_law_generated_documents(c, matter_id);
        },
        // As the will does, the estimate shows the matter's inheritance tax
        // calculation once there is one.
        .calculated_tax =
            [](db::Connection& c, const std::string& matter_id) {
                return cat::stored_calculated_figures(c, matter_id, kInheritanceTaxToolId);
            },
    });
    return store;
}

Result<FlsMatterDetail> load_family_law_detail(db::Connection& c, const std::string& matter_id) {
    return fls_store().load(c, matter_id);
}

Result<FlsMatterDetail> save_family_law_detail(db::Connection& c, const FlsMatterDetail& detail) {
    return fls_store().save(c, detail);
}

Result<std::vector<FlsDocumentSuggestion>> suggest_family_law_documents(db::Connection& c,
                                                                        const std::string& matter_id) {
    auto m = drafting::read_draft_matter(c, matter_id);
    // A matter that cannot be read ends as an empty list, not as an error.
    if (!m.ok()) return std::vector<FlsDocumentSuggestion>{};
    // Reads just the mode and trusts. Going through load_family_law_detail instead would create
    // the matter's row merely because suggestions were asked for.
    const drafting::StoredPlan plan = drafting::stored_plan(c, fls_tables(), matter_id);
    return drafting::suggest_draft_documents(c, fls_tables(), m.value(), plan.mode, plan.trusts);
}

}  // namespace tb::family_law
