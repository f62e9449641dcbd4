#pragma once
// A will document from the library written, archived, filed among the
// matter's documents and timed: the generate command's work, and what the
// tool publishes for its templates by key (plugin.cpp).
#include "db/sqlite.hpp"
#include "modules/will_drafter/docgen/documents.hpp"
#include "modules/will_drafter/records/records.hpp"
#include "services/app_state.hpp"

namespace tb::wills {

Result<GeneratedDocument> produce_will_document(db::Connection& c, AppState& state,
                                                const GenerateDocumentInput& input);

// The same in two steps: made on a reader with the writer free, then stored,
// filed and timed in the caller's write transaction.
Result<WillPrepared> prepare_will(db::Connection& reader, AppState& state, const GenerateDocumentInput& input);
Result<GeneratedDocument> store_will(db::Connection& c, AppState& state, const WillPrepared& p);

}  // namespace tb::wills
