// The register's document commands over the title defects documents
// (services/defect_register/document_commands_impl.hpp).
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/title_defects_resolver/db/documents_store.hpp"
#include "services/defect_register/document_commands_impl.hpp"

namespace tb::title {

TB_COMMANDS(title_defects_documents) { defect_register::DocumentCommands<kTdrDocuments>::register_in(reg); }

}  // namespace tb::title
