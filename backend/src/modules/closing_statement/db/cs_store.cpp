/*
 * Loads and saves a matter's closing statement through the shared typed document functions, with
 * `new_cs_detail` handed to the load to make a new one.
 */
#include "modules/closing_statement/db/cs_store.hpp"

#include "repositories/sqlite/matter_documents.hpp"

namespace tb::closing {

namespace {
constexpr const char* kTable = "cs_matter_data";
}

Result<CsDetail> load_cs_detail(db::Connection& c, const std::string& matter_id) {
    return repo::load_typed_document(c, kTable, matter_id, new_cs_detail);
}

Result<CsDetail> save_cs_detail(db::Connection& c, CsDetail d) {
    return repo::save_typed_document(c, kTable, std::move(d));
}

}  // namespace tb::closing
