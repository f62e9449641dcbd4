// The generated-document archive and the audit log, answered as the drafting
// tools answer theirs.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/leasehold_mud/db/store.hpp"
#include "services/drafting/archive_commands.hpp"

namespace tb::leasehold {

TB_COMMANDS(leasehold_archive) {
    using Archive = drafting::ArchiveCommands<&lmud_documents>;
    reg.command("lmud_list_generated", Archive::list_generated, "matterId");
    reg.command("lmud_get_generated_document", Archive::get_generated_document, "letterId");
    reg.command("lmud_search_archive", Archive::search_archive, "filter", "viewerProfileId", "viewerIsMaster");
    reg.command("lmud_list_audit_log", Archive::list_audit_log, "matterId");
}

}  // namespace tb::leasehold
