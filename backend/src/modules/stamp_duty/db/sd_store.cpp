/*
 * Binds the shared typed document store to this tool's table, handing it new_stamp_duty_detail on
 * loading and giving up the document by move on saving.
 */
#include "modules/stamp_duty/db/sd_store.hpp"

#include "repositories/sqlite/matter_documents.hpp"

namespace tb::stamp_duty {

namespace {
constexpr const char* kTable = "sd_matter_data";
}

Result<StampDutyDetail> load_sd_matter_data(db::Connection& c, const std::string& matter_id) {
    return repo::load_typed_document(c, kTable, matter_id, new_stamp_duty_detail);
}

Result<StampDutyDetail> save_sd_matter_data(db::Connection& c, StampDutyDetail d) {
    return repo::save_typed_document(c, kTable, std::move(d));
}

}  // namespace tb::stamp_duty
