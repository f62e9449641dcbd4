#pragma once
// A leasehold document from the library written, archived, filed among the matter's
// documents and timed: the generate command's work, and what the tool
// publishes for its templates by key (plugin.cpp).
#include "db/sqlite.hpp"
#include "modules/leasehold_mud/docgen/documents.hpp"
#include "modules/leasehold_mud/records/templates.hpp"
#include "services/app_state.hpp"

namespace tb::leasehold {

Result<GeneratedDocument> produce_lmud_document(db::Connection& c, AppState& state, const GenerateDocumentInput& input);

// The same in two steps: made on a reader with the writer free (its copies
// for the matter's documents made ahead), then stored, filed and timed in
// the caller's write transaction.
Result<LmudPrepared> prepare_lmud(db::Connection& reader, AppState& state, const GenerateDocumentInput& input);
Result<GeneratedDocument> store_lmud(db::Connection& c, AppState& state, const LmudPrepared& p);

}  // namespace tb::leasehold
