#pragma once
// The searches tool's per-matter document at rest (table `sdd_matter_data`): its
// document-store binding. Callers hold the lock and own the transaction.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/searches_due_diligence/records/sdd_detail.hpp"
#include "repositories/sqlite/matter_documents.hpp"

namespace tb::sdd {

inline constexpr repo::ToolDocumentStore<SddDetail> kStore{"sdd_matter_data", new_sdd_detail};

// The stored document, or a new one when the matter has none yet.
inline Result<SddDetail> load_sdd_detail(db::Connection& c, const std::string& matter_id) { return kStore.load(c, matter_id); }
// Stores the whole document (its updated_at becomes now) and answers it as stored.
inline Result<SddDetail> save_sdd_detail(db::Connection& c, SddDetail d) { return kStore.save(c, std::move(d)); }

}  // namespace tb::sdd
