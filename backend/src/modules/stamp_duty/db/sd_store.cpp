#include "modules/stamp_duty/db/sd_store.hpp"

#include "db/app_meta.hpp"
#include "repositories/sqlite/matter_documents.hpp"

namespace tb::stamp_duty {

namespace {
constexpr const char* kTable = "sd_matter_data";
}

Result<StampDutyDetail> load_sd_matter_data(db::Connection& c, const std::string& matter_id) {
    TB_TRY(auto text, repo::load_matter_document(c, kTable, matter_id));
    if (!text) return new_stamp_duty_detail(matter_id);
    return json::from_text<StampDutyDetail>(*text);
}

Result<StampDutyDetail> save_sd_matter_data(db::Connection& c, StampDutyDetail d) {
    d.updated_at = db::now_rfc3339();
    TB_TRY_VOID(repo::save_matter_document(c, kTable, d.matter_id, json::to_text(d)));
    return d;
}

}  // namespace tb::stamp_duty
