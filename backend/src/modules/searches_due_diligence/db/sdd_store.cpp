/*
 * Loads and saves the searches document through the shared typed-document functions, giving them
 * the table name and, for loading, the maker of a new document.
 */
#include "modules/searches_due_diligence/db/sdd_store.hpp"

#include "repositories/sqlite/matter_documents.hpp"

namespace tb::sdd {

namespace {
constexpr const char* kTable = "sdd_matter_data";
}

Result<SddDetail> load_sdd_detail(db::Connection& c, const std::string& matter_id) {
    return repo::load_typed_document(c, kTable, matter_id, new_sdd_detail);
}

Result<SddDetail> save_sdd_detail(db::Connection& c, SddDetail d) {
    return repo::save_typed_document(c, kTable, std::move(d));
}

}  // namespace tb::sdd
