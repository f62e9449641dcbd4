// The inheritance tax tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/inheritance_tax/db/publication.hpp"
#include "modules/inheritance_tax/db/seeds.hpp"
#include "modules/inheritance_tax/db/store.hpp"
#include "modules/inheritance_tax/engine/calculate.hpp"
#include "modules/inheritance_tax/engine/fill.hpp"
#include "modules/inheritance_tax/tool_id.hpp"
#include "modules/inheritance_tax/commands/caller_input.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "modules/inheritance_tax/db/completion_facts.hpp"
#include "services/tool_plugin.hpp"

namespace tb::inheritance {

namespace {

// The hub's row: the document as it-get-detail would fill it, recalculated
// before it is stored.
Result<autofill::ToolFillResult> fill_from_hub(db::Connection& c, const matter::Matter& m) {
    TB_TRY(InheritanceTaxDetail d, load_it_detail(c, m.id));
    // Asked before the save below, because the answer decides whether a missing property asset may
    // still be added.
    TB_TRY(bool stored, it_detail_stored(c, m.id));
    const int touched = apply_hub_to_inheritance_tax(d, m, stored);
    // Nothing changed, so nothing is calculated or written. Saving here would turn an untouched
    // document into a stored one, and a later hub fill would then no longer add the property
    // asset.
    if (touched == 0) return autofill::ToolFillResult{};
    // The fill may have changed the property's value, which leaves the earlier calculation out of
    // date.
    calculate_estate(d);
    TB_TRY(InheritanceTaxDetail saved, save_it_detail(c, d));
    // The text is made from the document the save returned, not from the local copy passed to it.
    return autofill::ToolFillResult{touched, json::to_text(saved)};
}

// Unlike the hub fill, this saves whether or not the facts changed anything. A later hub fill that
// finds the document stored will not add a property asset, even when the intake brought none.
Result<std::string> prefill_from_intake(db::Connection& c, const prefill::IntakeFacts& facts,
                                        const std::string& matter_id) {
    TB_TRY(InheritanceTaxDetail d, load_it_detail(c, matter_id));
    // The count is dropped, as the document is recalculated and saved in either case.
    apply_intake_to_inheritance_tax(d, facts);
    calculate_estate(d);
    TB_TRY(InheritanceTaxDetail saved, save_it_detail(c, d));
    return json::to_text(saved);
}

// The demonstration pack's estate fills only a matter whose estate nobody
// has begun.
Result<void> load_demonstration_estate(db::Connection& c, const std::string& matter_id) {
    // The loader's own result is not passed on; the caller learns only of success or the error.
    TB_TRY_VOID(load_it_sample_data(c, matter_id, BegunEstate::keep, no_page_events()));
    return ok();
}

}  // namespace

// Hands the functions above to the core as callbacks, next to those from the tool's db files.
// Designated initialisers must follow the order in which the struct declares its members, so a new
// entry goes in at its declared place, not simply at the end.
TB_TOOL_PLUGIN(inheritance_tax) {
    // The names in `intake_prefill_fields` match what `apply_intake_to_inheritance_tax` can write,
    // the deceased's name and the assets; the two need changing together.
    return {
        .id = kToolId,
        .registry_order = 150,
        .enabled_by_default = false,
        .sample_order = 100,
        .seed_order = 90,
        .seed = seed_it_settings,
        .export_category = [](std::string_view) -> std::string { return "inheritance_tax"; },
        .export_folder = [](db::Connection& c) {
            // The tool's settings are read from the row whose id is 'default'.
            return exports::folder_setting(c, "SELECT export_folder_path FROM it_settings WHERE id = 'default'");
        },
        .sample_loader = load_demonstration_estate,
        .hub_autofill_order = 90,
        .from_hub = fill_from_hub,
        .drift_order = 90,
        .drift = compare_with_hub,
        .intake_prefill_fields = {"deceased.full_name", "assets"},
        .intake_prefill = prefill_from_intake,
        .dated_facts_order = 90,
        .dated_facts = {.label = "Inheritance Tax", .read = read_probate_dated_facts, .changed_since = probate_changed_since},
        .matter_work = {.table_prefix = "it_",
                        .linked = {{.table = "it_gifts_register", .column = "source_matter_id"}},
                        .checked = {{.table = "it_gifts_register", .check = check_gift_row},
                                    {.table = "it_matter_data", .check = check_estate_row}},
                        .sent_as_read = {{.table = "it_matter_data", .read = read_estate_row}}},
    };
}

}  // namespace tb::inheritance
