#pragma once
// What the other parts of the application hold about a matter, offered to
// the searches tool: the case hub, the contract for sale, the land registry
// builder and the requisitions tool, in that order, each only when it has
// something; the bare matter ("core") when none has. Only live rows are
// read; a source that cannot be read offers nothing and is no error.
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/searches_due_diligence/records/context.hpp"

namespace tb::sdd {

// Fails only when the matter cannot be read.
Result<std::vector<MatterContextImport>> sdd_matter_context(db::Connection& c, const std::string& matter_id);

}  // namespace tb::sdd
