#include "modules/searches_due_diligence/db/store.hpp"

#include "db/app_meta.hpp"
#include "db/record_ids.hpp"
#include "modules/searches_due_diligence/engine/catalogue.hpp"
#include "repositories/sqlite/matter_documents.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"

namespace tb::sdd {

namespace {

struct StoredRow {
    std::string data_json;
    std::string created_at;
    std::string updated_at;
};

// The load's row: the stored text and the row's two times, as stored.
StoredRow sdd_detail_row(const db::Row& r) { return StoredRow{r.text(0), r.text(1), r.text(2)}; }

// The document of a matter already found.
Result<SddDetail> assemble_sdd_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto row, c.query_opt<StoredRow>(
                         "SELECT data_json, created_at, updated_at FROM sdd_matter_data "
                         "WHERE matter_id = ?1 AND deleted_at IS NULL",
                         sdd_detail_row, matter_id));
    SddDetail d;
    if (row) {
        // The stored form alone: a text missing one of its keys is refused by
        // name and the row is left as it is, never filled in from defaults.
        TB_TRY(StoredSddDocument stored, json::from_text<StoredSddDocument>(row->data_json));
        d.schema_version = stored.schema_version;
        d.matter_id = matter_id;
        d.meta = std::move(stored.meta);
        d.property = std::move(stored.property);
        d.parties = std::move(stored.parties);
        d.searches = std::move(stored.searches);
        d.findings = std::move(stored.findings);
        // The page finds a finding by its id, and attachments name it: a
        // stored repeat reads under an id of its own, the first keeping
        // the links.
        db::renew_repeated_ids(d.findings);
        d.created_at = db::stored_utc(row->created_at);
        d.updated_at = db::stored_utc(row->updated_at);
    } else {
        d = new_sdd_detail(matter_id);
        d.searches = default_sdd_searches(d.meta.mode, d.property, d.parties.vendor_is_company);
    }
    rebuild_sdd_checklist(d);
    return d;
}

}  // namespace

Result<SddDetail> load_sdd_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY_VOID(repo::read_matter(c, matter_id));
    return assemble_sdd_detail(c, matter_id);
}

Result<SddDetail> sdd_detail_as_it_stands(db::Connection& c, const std::string& matter_id) {
    return assemble_sdd_detail(c, matter_id);
}

Result<SddDetail> save_sdd_detail(db::Connection& c, SddDetail d) {
    TB_TRY_VOID(repo::read_matter(c, d.matter_id));
    const StoredSddDocument stored = stored_form(d);
    TB_TRY_VOID(repo::save_matter_document(c, "sdd_matter_data", d.matter_id, json::to_text(stored),
                                           repo::SyncStatusOnSave::local));
    TB_TRY_VOID(repo::save_tool_summary(c, d.matter_id, kToolId, stored));
    return assemble_sdd_detail(c, d.matter_id);
}

}  // namespace tb::sdd
