#pragma once
// The closing statement tool's per-matter document at rest (table `cs_matter_data`): its
// document-store binding. Callers hold the lock and own the transaction.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/closing_statement/records/cs_detail.hpp"
#include "repositories/sqlite/matter_documents.hpp"

namespace tb::closing {

inline constexpr repo::ToolDocumentStore<CsDetail> kStore{"cs_matter_data", new_cs_detail};

// The stored document, or a new one when the matter has none yet.
inline Result<CsDetail> load_cs_detail(db::Connection& c, const std::string& matter_id) { return kStore.load(c, matter_id); }
// Stores the whole document (its updated_at becomes now) and answers it as stored.
inline Result<CsDetail> save_cs_detail(db::Connection& c, CsDetail d) { return kStore.save(c, std::move(d)); }

}  // namespace tb::closing
