#include "modules/requisitions_on_title/db/rot_store.hpp"

#include "db/app_meta.hpp"
#include "repositories/sqlite/matter_documents.hpp"

namespace tb::rot {

namespace {
constexpr const char* kTable = "rot_matter_data";
}

Result<RotMatterDetail> load_rot_detail(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto text, repo::load_matter_document(c, kTable, matter_id));
    if (!text) return new_rot_detail(matter_id);
    return json::from_text<RotMatterDetail>(*text);
}

Result<RotMatterDetail> save_rot_detail(db::Connection& c, RotMatterDetail d) {
    d.updated_at = db::now_rfc3339();
    TB_TRY_VOID(repo::save_matter_document(c, kTable, d.matter_id, json::to_text(d)));
    return d;
}

}  // namespace tb::rot
