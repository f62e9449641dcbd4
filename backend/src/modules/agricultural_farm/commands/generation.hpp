#pragma once
// A farm document from the library written, archived, filed among the
// matter's documents and timed: the generate command's work, and what the
// tool publishes for its templates by key (plugin.cpp).
#include "db/sqlite.hpp"
#include "modules/agricultural_farm/db/documents_store.hpp"
#include "modules/agricultural_farm/records/templates.hpp"
#include "services/app_state.hpp"

namespace tb::farm {

Result<AftGeneratedDocument> produce_aft_document(db::Connection& c, AppState& state,
                                                  const AftGenerateDocumentInput& input);

// The same in two steps: made on a reader with the writer free (its copies
// for the matter's documents made ahead), then stored, filed, timed and
// announced in the caller's write transaction.
Result<AftPrepared> prepare_aft(db::Connection& reader, AppState& state, const AftGenerateDocumentInput& input);
Result<AftGeneratedDocument> store_aft(db::Connection& c, AppState& state, const AftPrepared& p);

}  // namespace tb::farm
