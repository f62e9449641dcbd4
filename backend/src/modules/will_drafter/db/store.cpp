/*
 * Ties the shared drafting store to the will drafter: its tables, its suggestions, its document
 * list and the tax figures it shows. One store is built on first use, and the load and save
 * functions go through it.
 */
#include "modules/will_drafter/db/store.hpp"

#include "modules/will_drafter/db/library.hpp"
#include "modules/will_drafter/engine/suggestions.hpp"
#include "modules/will_drafter/tool_id.hpp"
#include "services/drafting/draft_store_impl.hpp"

// Has to stand outside tb::wills: an explicit instantiation must be in a namespace that encloses
// the template's own.
template class tb::drafting::DraftStore<tb::wills::WdTool>;

namespace tb::wills {

const drafting::DraftTables& will_tables() {
    static const drafting::DraftTables tables{
        .prefix = "wd", .tool_id = kToolId, .log_area = "will_drafter", .catalog_version = kCatalogVersion};
    return tables;
}

const WillStore& will_store() {
    static const WillStore store({
        .tables = will_tables(),
        .suggestions = suggest_will_documents,
        .recent_documents = [](db::Connection& c, const std::string& matter_id) {
            return wd_documents().list(c, matter_id);
        },
        // The will shows the matter's inheritance tax calculation once there is one.
        .calculated_tax =
            [](db::Connection& c, const std::string& matter_id) {
                // Read under the inheritance tax tool's id, not this tool's, since the calculation
                // belongs to that tool.
                return cat::stored_calculated_figures(c, matter_id, kInheritanceTaxToolId);
            },
    });
    return store;
}

Result<WillDraftDetail> load_will_draft_detail(db::Connection& c, const std::string& matter_id) {
    return will_store().load(c, matter_id);
}

Result<WillDraftDetail> save_will_draft_detail(db::Connection& c, const WillDraftDetail& detail) {
    return will_store().save(c, detail);
}

}  // namespace tb::wills
