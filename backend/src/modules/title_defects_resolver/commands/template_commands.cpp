// The title defects template library's commands: the register's (services/
// defect_register/document_commands_impl.hpp) over the tool's documents.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/title_defects_resolver/db/documents_store.hpp"
#include "services/defect_register/document_commands_impl.hpp"

namespace tb::title {

TB_COMMANDS(title_defects_templates) { defect_register::TemplateCommands<kTdrDocuments>::register_in(reg); }

}  // namespace tb::title
