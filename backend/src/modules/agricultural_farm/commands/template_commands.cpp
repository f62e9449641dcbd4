// The farm's template library commands: the register's (services/
// defect_register/document_commands_impl.hpp) over the farm's documents.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/agricultural_farm/db/documents_store.hpp"
#include "services/defect_register/document_commands_impl.hpp"

namespace tb::farm {

TB_COMMANDS(agricultural_farm_templates) { defect_register::TemplateCommands<kAftDocuments>::register_in(reg); }

}  // namespace tb::farm
