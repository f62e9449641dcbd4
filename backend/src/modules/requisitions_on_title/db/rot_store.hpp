#pragma once
// The requisitions tool's per-matter document at rest (table `rot_matter_data`): its
// document-store binding. Callers hold the lock and own the transaction.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/requisitions_on_title/records/rot_detail.hpp"
#include "repositories/sqlite/matter_documents.hpp"

namespace tb::rot {

inline constexpr repo::ToolDocumentStore<RotMatterDetail> kStore{"rot_matter_data", new_rot_detail};

// The stored document, or a new one when the matter has none yet.
inline Result<RotMatterDetail> load_rot_detail(db::Connection& c, const std::string& matter_id) { return kStore.load(c, matter_id); }
// Stores the whole document (its updated_at becomes now) and answers it as stored.
inline Result<RotMatterDetail> save_rot_detail(db::Connection& c, RotMatterDetail d) { return kStore.save(c, std::move(d)); }

}  // namespace tb::rot
