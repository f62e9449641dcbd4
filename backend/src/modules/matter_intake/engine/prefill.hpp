#pragma once
// Copying an intake's facts into the first documents of the tools a new
// matter is opened with. Each rule fills only what the tool's document does
// not hold yet (the completion date and the searches' property flags always
// follow the intake).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/matter_intake/records/results.hpp"

namespace tb::intake {

// Told of every tool document written, so the caller can record the change.
using ToolDocumentSaved = std::function<Result<void>(std::string_view tool_id, const std::string& document_json)>;

// One manifest entry per tool of the list but "matter-intake", in list order:
// "ok" (loaded and saved), "hub_only" (the contract, which takes its facts
// from the hub), "skipped" (no rule) or "error" (that tool's load or save
// failed; its writes are undone and the next tool is tried). Never fails as
// a whole.
std::vector<ToolPropagation> prefill_tools_from_intake(db::Connection& c, const IntakeDetail& d,
                                                       const std::string& matter_id,
                                                       const std::vector<std::string>& tool_ids,
                                                       const ToolDocumentSaved& on_saved);

}  // namespace tb::intake
