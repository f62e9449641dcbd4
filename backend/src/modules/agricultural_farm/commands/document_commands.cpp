// The register's document commands over the farm's documents
// (services/defect_register/document_commands_impl.hpp), its archive with
// them.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/agricultural_farm/db/documents_store.hpp"
#include "services/defect_register/document_commands_impl.hpp"

namespace tb::farm {

TB_COMMANDS(agricultural_farm_documents) { defect_register::DocumentCommands<kAftDocuments>::register_in(reg); }

}  // namespace tb::farm
