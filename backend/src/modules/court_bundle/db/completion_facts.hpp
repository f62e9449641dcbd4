#pragma once
// What the completion spine and the hub's drift report learn from this tool:
// its readiness facts, read from its own store, and its fields compared with
// the matter hub.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/matter/matter.hpp"
#include "services/completion/readiness_facts.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tb::court_bundle {

Result<void> compare_with_hub(db::Connection& c, const matter::Matter& m, autofill::DriftSink& out);

}  // namespace tb::court_bundle
