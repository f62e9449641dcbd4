#include "modules/will_drafter/db/store.hpp"

#include "modules/will_drafter/db/library.hpp"
#include "modules/will_drafter/engine/suggestions.hpp"
#include "modules/will_drafter/tool_id.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/drafting/draft_store_impl.hpp"

template class tb::drafting::DraftStore<tb::wills::WdTool>;

namespace tb::wills {

namespace {

// The inheritance tax tool keeps its estate document, with its calculation,
// in the matter's tool data; the will shows that calculation's figures once
// there is one. What cannot be read leaves the will's own estimate.
std::optional<cat::CalculatedFigures> inheritance_tax_figures(db::Connection& c, const std::string& matter_id) {
    auto record = repo::load_tool_data(c, matter_id, kInheritanceTaxToolId);
    if (!record.ok() || !record.value()) return std::nullopt;
    return cat::calculated_figures(record.value()->data_json);
}

}  // namespace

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
        .calculated_tax = inheritance_tax_figures,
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
