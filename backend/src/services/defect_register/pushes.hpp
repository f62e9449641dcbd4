#pragma once
// What a defect register hands on to the tools that act on a cure, through
// the entry points they publish (services/published/entry_points.hpp): the
// resolution it reads and how it marks it as sent. The wording of each push
// is the calling tool's.
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "services/defect_register/tables.hpp"

namespace tb {
class SyncEventSink;
}

namespace tb::defect_register {

struct ResolutionRef {
    std::string id, defect_id, matter_id, title, body_text;
};

// The live resolution of that id ("Not found: Resolution not found" otherwise); with
// `matter_id`, only one of that matter: one of another matter is not found
// either.
Result<ResolutionRef> read_resolution_ref(db::Connection& c, const Tables& t, const std::string& id,
                                          const std::optional<std::string>& matter_id);

// Marks the resolution sent to `target_tool` (status 'pushed'); `reference`,
// when given, is what it became there.
Result<void> mark_resolution_pushed(db::Connection& c, const Tables& t, const std::string& id,
                                    const std::string& target_tool, const std::optional<std::string>& reference);

// Records that the resolution went to `target_tool` as `reference`, and
// nothing else: its status and stored texts stay as they are (a push to the
// requisitions checklist does not make a draft sent).
Result<void> record_resolution_sent(db::Connection& c, const Tables& t, const std::string& id,
                                    const std::string& target_tool, const std::string& reference);

// Files the resolution as a title undertaking given, a draft of the matter's
// undertakings (`target_tool` takes it), and marks the resolution sent there;
// the undertaking's id. `source_tool` is the register's own tool id.
Result<std::string> push_undertaking(db::Connection& c, const Tables& t, const ResolutionRef& r,
                                     const std::string& matter_id, const std::string& source_tool,
                                     const std::string& target_tool, SyncEventSink& sink);

}  // namespace tb::defect_register
