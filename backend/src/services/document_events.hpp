#pragma once
// What happens after a tool generated a document for a matter, beyond filing
// it: other tools listen here (time billing logs an automatic time entry).
// Generating tools call `document_generated` once the document is written;
// listeners register through their `ToolPlugin`.
#include <functional>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"

namespace tb::documents {

struct DocumentGenerated {
    std::string matter_id;
    std::string tool_id;  // the generating tool
    std::string action;   // "generate", "wizard_complete", ...
    std::optional<std::string> actor_profile_id;
};

using Listener = std::function<Result<void>(db::Connection&, const DocumentGenerated&)>;
void add_document_listener(std::string listener_tool_id, Listener listener);

// Tells every listener, in the caller's lock and transaction. A listener's
// failure never fails the generation: it is written to standard error as
// "[<listener tool id>] ..." and the next listener runs.
void document_generated(db::Connection& c, const DocumentGenerated& event);

}  // namespace tb::documents
