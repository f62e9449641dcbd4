#pragma once
// The bundle's row of the matter hub autofill: the hearing date, filing
// deadline, court and list the hub implies. Only empty meta fields are
// filled, so what the user typed is never replaced on the next open.
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/court_bundle/records/bundle.hpp"
#include "records/matter/matter.hpp"
#include "services/matter_autofill/tool_rows.hpp"

namespace tb::court_bundle {

// Pure: answers the fields it filled.
int apply_hub_to_court_bundle(BundleWorkspaceDetail& doc, const matter::Matter& m);

// The row of the pass: load, fill, save when a field changed.
autofill::ToolFill court_bundle_fill_from_hub();

}  // namespace tb::court_bundle
