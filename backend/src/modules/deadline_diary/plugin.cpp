// The deadline diary tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "db/row_readers.hpp"
#include "modules/deadline_diary/db/seeds.hpp"
#include "services/tool_plugin.hpp"

namespace tb::diary {

namespace {

using MT = matter::MatterType;

// The diary joins every new matter unless its settings say otherwise; a
// missing settings row (or switch) counts as yes, a failed read as no.
bool attaches_to_new_matters(db::Connection& c, matter::MatterType) {
    auto r = db::read_single_opt(c, "SELECT auto_attach_to_new_matters FROM dd_settings WHERE id = 'default'",
                                 db::col_opt_flag);
    return r.ok() && (!r.value() || r.value()->value_or(true));
}

}  // namespace

TB_TOOL_PLUGIN(deadline_diary) {
    return {
        .id = "deadline-diary",
        .registry_order = 130,
        .always_enabled = true,
        .sample_order = 80,
        .default_for = {{MT::probate_estate_sale, 7}, {MT::probate_administration, 3}, {MT::will_estate_planning, 3},
                        {MT::litigation_general, 3}, {MT::family_law, 2}},
        .seed_order = 110,
        .seed = seed_defaults,
        .auto_attach_order = 10,
        .auto_attach = attaches_to_new_matters,
    };
}

}  // namespace tb::diary
