// The court bundle tool in the core: everything it registers besides its
// commands (see services/tool_plugin.hpp).
#include "modules/court_bundle/db/completion_facts.hpp"
#include "modules/court_bundle/db/publication.hpp"
#include "modules/court_bundle/db/sample.hpp"
#include "modules/court_bundle/db/seeds.hpp"
#include "modules/court_bundle/db/store.hpp"
#include "modules/court_bundle/engine/hub_autofill.hpp"
#include "modules/court_bundle/engine/sections.hpp"
#include "modules/court_bundle/tool_id.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/deadline_sync.hpp"
#include "services/tool_plugin.hpp"

namespace tb::court_bundle {

namespace {

// A template's section list as its library row keeps it.
std::optional<db::BuiltinText> section_list_text(std::string_view template_id) {
    // An id outside the catalogue gives no text, whereas template_sections would answer with the
    // default template's list. That way one template's sections are never handed out under an
    // unknown id.
    auto text = template_sections_text(template_id);
    if (!text) return std::nullopt;
    return db::BuiltinText{*text};
}

// The demonstration pack's bundle, announced like any change; the pack tells
// the page once it is done.
Result<void> announce_sample(db::Connection& c, const BundleWorkspaceDetail& d) {
    // Both steps run on the connection that stored the bundle. The deadlines are synced first, and
    // if that fails the change is not recorded.
    TB_TRY_VOID(deadline_sync::sync_from(c, d.matter_id, kToolId));
    return record_tool_document_change(c, d.matter_id, kToolId, tool_data_copy(d), no_page_events());
}

// Does everything on one connection: the sample is loaded and stored, then announced.
// prepare_sample splits the same work in two, and both end in announce_sample, so a change to the
// announcement reaches either route.
Result<void> load_sample(db::Connection& c, const std::string& matter_id) {
    TB_TRY(BundleWorkspaceDetail d, load_bundle_sample_data(c, matter_id, utc_today()));
    return announce_sample(c, d);
}

// The same, its index settled on the reader before the pack's write.
Result<sample_data::StoreSample> prepare_sample(db::Connection& reader, const std::string& matter_id) {
    // The date is taken here, at preparation, so the stored sample is dated by this call even if
    // the write happens later.
    TB_TRY(PreparedBundleSample p, prepare_bundle_sample(reader, matter_id, utc_today()));
    // The closure owns the prepared sample by move, because it runs after this function has
    // returned. It does not capture `reader`; the write uses the connection it is given. `p` is
    // const inside, as the lambda is not mutable.
    return sample_data::StoreSample([p = std::move(p)](db::Connection& c) -> Result<void> {
        TB_TRY(BundleWorkspaceDetail d, store_bundle_sample(c, p));
        return announce_sample(c, d);
    });
}

}  // namespace

TB_TOOL_PLUGIN(court_bundle) {
    // Designated initialisers must follow the order in which the members are declared, so a new
    // entry goes in at its declared place and not simply at the end.
    return {
        .id = kToolId,
        .registry_order = 170,
        .enabled_by_default = false,
        .sample_order = 40,
        .seed_order = 80,
        .seed = seed_court_bundle,
        .text_catalogues = {{std::string(db::catalogue::court_bundle_sections), section_list_text}},
        .export_category = [](std::string_view) -> std::string { return "court_bundle"; },
        .export_folder = [](db::Connection& c) {
            // The setting is looked up when the folder is asked for, not at registration, so a
            // folder changed in the settings row applies without a restart.
            return exports::folder_setting(c, "SELECT export_folder_path FROM cb_settings WHERE id = 'default'");
        },
        .sample_loader = load_sample,
        .sample_preparer = prepare_sample,
        .hub_autofill_order = 100,
        .from_hub = court_bundle_fill_from_hub(),
        .drift_order = 100,
        .drift = compare_with_hub,
        .dated_facts_order = 70,
        .dated_facts = {.label = "Court Bundle", .read = read_bundle_dated_facts, .changed_since = bundles_changed_since},
        .matter_work = {.table_prefix = "cb_",
                        .checked = {{.table = "cb_matter_data", .check = check_bundle_row}},
                        .sent_as_read = {{.table = "cb_matter_data", .read = read_bundle_row}}},
    };
}

}  // namespace tb::court_bundle
