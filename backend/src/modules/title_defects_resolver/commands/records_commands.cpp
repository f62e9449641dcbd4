// The defect register's commands (services/defect_register/commands_impl.hpp)
// over the tool's store.
#include "json/dispatch_bridge.hpp"
#include "lib/dispatch.hpp"
#include "modules/title_defects_resolver/commands/commit.hpp"
#include "modules/title_defects_resolver/db/context.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "services/defect_register/commands_impl.hpp"

namespace tb::title {

// Two announcers are passed: `announce_tdr_detail` takes a record already loaded, while
// `announce_tdr_change` takes a matter id and loads the record. Detection and sample data do not
// announce anything themselves.
TB_COMMANDS(title_defects_records) {
    defect_register::CommandTable<TdrRegister, &announce_tdr_detail, &announce_tdr_change, &build_tdr_sample_data,
                                  &run_tdr_detection>::register_in(reg);
}

}  // namespace tb::title
