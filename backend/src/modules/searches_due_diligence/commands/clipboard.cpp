// A finding worded as a requisition on title, for the clipboard.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/searches_due_diligence/db/store.hpp"
#include "modules/searches_due_diligence/engine/clipboard.hpp"
#include "services/read_db.hpp"

namespace tb::sdd {
namespace {

// Both ids are resolved inside the one loaded document, so a finding id that belongs to another
// matter's document is answered as not found.
Result<std::string> sdd_format_requisition_clipboard(AppState& state, std::string matter_id, std::string finding_id) {
    TB_TRY(auto db, read_db(state));
    TB_TRY(SddDetail d, load_sdd_detail(db.conn(), matter_id));
    const Finding* finding = nullptr;
    for (const auto& f : d.findings)
        if (f.id == finding_id) {
            finding = &f;
            break;
        }
    if (!finding) return AppError::not_found("Finding not found");
    // A finding whose search key matches no search on the checklist is still worded: the title
    // then stays unset, and the formatter is handed that absence instead of an error.
    std::optional<std::string> search_title;
    for (const auto& s : d.searches)
        if (s.key == finding->search_key) {
            search_title = s.title;
            break;
        }
    return format_requisition_clipboard(*finding, search_title);
}

}  // namespace

TB_COMMANDS(sdd_clipboard) {
    reg.command("sdd_format_requisition_clipboard", sdd_format_requisition_clipboard, "matterId", "findingId");
}

}  // namespace tb::sdd
