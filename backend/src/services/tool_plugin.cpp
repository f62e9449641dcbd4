/*
 * Takes a tool's filled-in ToolPlugin apart and hands each piece to the registry of the service
 * that uses it. It runs during static initialisation, once per plugin, and plugins in different
 * source files come in no fixed order, so the explicit order numbers travel with the pieces.
 */
#include "services/tool_plugin.hpp"

#include "db/seed.hpp"
#include "records/tools/tools.hpp"
#include "repositories/sqlite/new_matter_tools.hpp"
#include "services/matter_files.hpp"

namespace tb::tools {

void register_tool_plugin(const ToolPlugin& p) {
    // The registration object passes a temporary plugin that is gone once this returns, so a
    // registry can keep copies but no reference into it.
    const std::string id(p.id);
    register_tool(ToolInfo{id, p.registry_order, p.enabled_by_default, p.always_enabled, p.sample_order, p.default_for});

    if (p.seed) db::register_tool_seeder(db::ToolSeeder{p.id, p.seed_order, p.seed});
    for (const auto& [catalogue, source] : p.text_catalogues) db::register_builtin_texts(catalogue, source);
    for (const auto& m : p.migrations) db::register_migration(m);

    if (p.auto_attach) repo::register_auto_attach_rule(repo::AutoAttachRule{id, p.auto_attach_order, p.auto_attach});
    if (p.export_category) files::register_export_category(id, p.export_category);
    if (p.export_folder) exports::register_tool_export_folder(id, p.export_folder);

    if (p.sample_loader) sample_data::register_sample_data_loader(id, p.sample_loader);
    if (p.sample_preparer) sample_data::register_sample_data_preparer(id, p.sample_preparer);

    // The scope hangs on its order number, not on merge_fields: with the order left at 0, a field
    // builder is still registered below but no scope is.
    if (p.firm_template_scope_order > 0) firm_templates::register_template_scope(id, p.firm_template_scope_order);
    if (p.merge_fields) firm_templates::register_scope_field_builder(id, p.merge_fields);
    if (p.firm_template_output) firm_templates::set_template_output(*p.firm_template_output);

    if (p.to_hub) autofill::register_hub_contribution(id, p.to_hub);
    if (p.from_hub) autofill::register_hub_autofill_row(autofill::HubAutofillRow{id, p.hub_autofill_order, p.from_hub});
    if (p.drift) autofill::register_drift_comparison(autofill::DriftRow{id, p.drift_order, p.drift});
    if (p.readiness.read) completion::register_readiness_source(id, p.readiness);

    // A tool the hub supplies gets a rule too, with an empty intake_prefill when it sets only the
    // flag.
    if (p.intake_prefill || p.intake_prefill_from_hub)
        prefill::register_intake_prefill(prefill::IntakePrefillRule{id, p.intake_prefill_fields, p.intake_prefill});

    if (p.on_document_generated) documents::add_document_listener(id, p.on_document_generated);

    // Context, entry points, template tool and matter work are handed over even when left at their
    // defaults; dated facts need a reader.
    published::register_context(id, p.context);
    if (p.dated_facts.read) published::register_dated_facts(id, p.dated_facts_order, p.dated_facts);
    published::register_entry_points(id, p.entry_points);
    published::register_template_tool(id, p.template_tool);
    published::register_matter_work(id, p.matter_work);
}

}  // namespace tb::tools
