#pragma once
// A will document from the library written, archived, filed among the
// matter's documents and timed: the generate command's work, and what the
// tool publishes for its templates by key (plugin.cpp).
#include "db/sqlite.hpp"
#include "modules/will_drafter/records/records.hpp"
#include "services/app_state.hpp"

namespace tb::wills {

Result<GeneratedDocument> produce_will_document(db::Connection& c, AppState& state,
                                                const GenerateDocumentInput& input);

}  // namespace tb::wills
