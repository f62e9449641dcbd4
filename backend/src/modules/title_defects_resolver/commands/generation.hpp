#pragma once
// A title defects document from the library written, archived, filed among the matter's
// documents and timed: the generate command's work, and what the tool
// publishes for its templates by key (plugin.cpp).
#include "db/sqlite.hpp"
#include "modules/title_defects_resolver/db/documents_store.hpp"
#include "modules/title_defects_resolver/records/templates.hpp"
#include "services/app_state.hpp"

namespace tb::title {

Result<GeneratedDocument> produce_tdr_document(db::Connection& c, AppState& state, const GenerateDocumentInput& input);

// The same in two steps: made on a reader with the writer free (its copies
// for the matter's documents made ahead), then stored, filed, timed and
// announced in the caller's write transaction.
Result<TdrPrepared> prepare_tdr(db::Connection& reader, AppState& state, const GenerateDocumentInput& input);
Result<GeneratedDocument> store_tdr(db::Connection& c, AppState& state, const TdrPrepared& p);

}  // namespace tb::title
