// The deadline diary tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp), and the one synchroniser that
// keeps every matter's diary in step with the other tools' dates.
#include "db/row_readers.hpp"
#include "modules/deadline_diary/db/detail_store.hpp"
#include "modules/deadline_diary/db/diary_autofill.hpp"
#include "modules/deadline_diary/db/publication.hpp"
#include "modules/deadline_diary/db/sample.hpp"
#include "modules/deadline_diary/db/seeds.hpp"
#include "modules/deadline_diary/db/settings_store.hpp"
#include "modules/deadline_diary/db/sync_store.hpp"
#include "services/deadline_sync.hpp"
#include "modules/deadline_diary/db/completion_facts.hpp"
#include "services/tool_plugin.hpp"

namespace tb::diary {

namespace {

using MT = matter::MatterType;

// The diary joins every new matter unless its settings say otherwise. The
// settings are read as every other reader reads them: no row is the default
// record (yes), and a row that does not read attaches nothing.
bool attaches_to_new_matters(db::Connection& c, matter::MatterType) {
    auto r = load_diary_settings(c);
    return r.ok() && r.value().auto_attach_to_new_matters;
}

// The hub's pass: the address filled (and saved) when it differs, then the
// deadlines synced whatever the fill did.
Result<autofill::ToolFillResult> fill_diary_from_hub(db::Connection& c, const matter::Matter& m) {
    TB_TRY(DdMatterDetail d, load_diary_detail(c, m.id));
    TB_TRY(int touched, autofill_deadline_diary_detail(c, m.id, d, nullptr));
    if (touched == 0) return autofill::ToolFillResult{};
    return autofill::ToolFillResult{touched, diary_mirror_text(d)};
}

Result<void> synchronise(db::Connection& c, std::string_view matter_id) {
    TB_TRY_VOID(sync_matter_deadlines(c, std::string(matter_id)));
    return {};
}

// A change one tool made to its own facts: only that tool is read again.
Result<void> synchronise_from(db::Connection& c, std::string_view matter_id, std::string_view tool_id) {
    SyncScope scope{false, std::set<std::string>{std::string(tool_id)}};
    TB_TRY_VOID(sync_matter_deadlines(c, std::string(matter_id), scope));
    return {};
}

}  // namespace

TB_TOOL_PLUGIN(deadline_diary) {
    deadline_sync::set_synchroniser({synchronise, synchronise_from});
    return {
        .id = "deadline-diary",
        .registry_order = 130,
        .always_enabled = true,
        .sample_order = 80,
        .default_for = {{MT::probate_estate_sale, 7}, {MT::probate_administration, 3}, {MT::will_estate_planning, 3},
                        {MT::litigation_general, 3}, {MT::family_law, 2}},
        .seed_order = 110,
        .seed = seed_deadline_diary,
        .auto_attach_order = 10,
        .auto_attach = attaches_to_new_matters,
        .export_folder = [](db::Connection& c) {
            return exports::folder_setting(c, "SELECT default_exports_path FROM dd_settings WHERE id = 'default'");
        },
        .sample_loader =
            [](db::Connection& c, const std::string& matter_id) -> Result<void> {
            TB_TRY_VOID(load_diary_sample_data(c, matter_id, nullptr));
            return {};
        },
        // The eighth row of the pass: after the conveyancing documents, before
        // the estate, bundle, account and billing rows.
        .hub_autofill_order = 80,
        .from_hub = fill_diary_from_hub,
        .drift_order = 80,
        .drift = compare_with_hub,
        .context = {.deadlines = publish_deadlines},
        .matter_work = {.table_prefix = "dd_"},
    };
}

}  // namespace tb::diary
