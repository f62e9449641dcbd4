#include "modules/closing_statement/db/cs_store.hpp"

#include "db/app_meta.hpp"
#include "repositories/sqlite/matter_documents.hpp"

namespace tb::closing {

namespace {
constexpr const char* kTable = "cs_matter_data";
}

Result<CsDetail> load_cs_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto text, repo::load_matter_document(c, kTable, matter_id));
    if (!text) return new_cs_detail(matter_id);
    return json::from_text<CsDetail>(*text);
}

Result<CsDetail> save_cs_detail(db::Connection& c, CsDetail d) {
    d.updated_at = db::now_rfc3339();
    TB_TRY_VOID(repo::save_matter_document(c, kTable, d.matter_id, json::to_text(d)));
    return d;
}

}  // namespace tb::closing
