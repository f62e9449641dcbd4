/*
 * Loads and saves the requisitions document through the shared typed-document helpers, naming the
 * same table for both and passing the load new_rot_detail as its factory.
 */
#include "modules/requisitions_on_title/db/rot_store.hpp"

#include "repositories/sqlite/matter_documents.hpp"

namespace tb::rot {

namespace {
constexpr const char* kTable = "rot_matter_data";
}

Result<RotMatterDetail> load_rot_detail(db::Connection& c, const std::string& matter_id) {
    return repo::load_typed_document(c, kTable, matter_id, new_rot_detail);
}

Result<RotMatterDetail> save_rot_detail(db::Connection& c, RotMatterDetail d) {
    return repo::save_typed_document(c, kTable, std::move(d));
}

}  // namespace tb::rot
