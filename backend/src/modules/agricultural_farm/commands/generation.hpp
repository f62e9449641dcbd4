#pragma once
// A farm document from the library written, archived, filed among the
// matter's documents and timed: the generate command's work, and what the
// tool publishes for its templates by key (plugin.cpp).
#include "db/sqlite.hpp"
#include "modules/agricultural_farm/records/templates.hpp"
#include "services/app_state.hpp"

namespace tb::farm {

Result<AftGeneratedDocument> produce_aft_document(db::Connection& c, AppState& state,
                                                  const AftGenerateDocumentInput& input);

}  // namespace tb::farm
