#pragma once
// A title defects document from the library written, archived, filed among the matter's
// documents and timed: the generate command's work, and what the tool
// publishes for its templates by key (plugin.cpp).
#include "db/sqlite.hpp"
#include "modules/title_defects_resolver/records/templates.hpp"
#include "services/app_state.hpp"

namespace tb::title {

Result<GeneratedDocument> produce_tdr_document(db::Connection& c, AppState& state, const GenerateDocumentInput& input);

}  // namespace tb::title
