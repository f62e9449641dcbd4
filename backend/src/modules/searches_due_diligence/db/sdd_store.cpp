#include "modules/searches_due_diligence/db/sdd_store.hpp"

#include "db/app_meta.hpp"
#include "repositories/sqlite/matter_documents.hpp"

namespace tb::sdd {

namespace {
constexpr const char* kTable = "sdd_matter_data";
}

Result<SddDetail> load_sdd_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto text, repo::load_matter_document(c, kTable, matter_id));
    if (!text) return new_sdd_detail(matter_id);
    return json::from_text<SddDetail>(*text);
}

Result<SddDetail> save_sdd_detail(db::Connection& c, SddDetail d) {
    d.updated_at = db::now_rfc3339();
    TB_TRY_VOID(repo::save_matter_document(c, kTable, d.matter_id, json::to_text(d)));
    return d;
}

}  // namespace tb::sdd
