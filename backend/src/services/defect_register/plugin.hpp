#pragma once
// A defect register tool's plugin (services/tool_plugin.hpp), put together
// once: the parts every register registers alike (its exports filed as
// correspondence, its per-matter work by table prefix, the demonstration
// sample announced like any change) around what the tool gives of its own:
//     TB_TOOL_PLUGIN(xyz) {
//         return defect_register::tool_plugin({.id = kToolId, .table_prefix = "xyz_", ...}, {...catalogues...},
//                                             seed_xyz_settings, load_xyz_sample, firm_template_fields, template_tool());
//     }
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/defect_register/records.hpp"
#include "services/published/row_checks.hpp"
#include "services/tool_plugin.hpp"

namespace tb::defect_register {

// Who the tool is and where it stands among the others.
struct PluginPlace {
    std::string_view id;
    std::string_view table_prefix;  // "xyz_"
    int registry_order = 0;
    bool enabled_by_default = true;
    int sample_order = 0;
    int seed_order = 0;
    int firm_template_scope_order = 0;
};

using TextCatalogues = std::vector<std::pair<std::string, db::BuiltinTextSource>>;

// `load_sample` answers the matter's detail after the sample's last write;
// the demonstration pack announces it like any change, and tells the page
// once it is done.
template <class LoadSample>
tools::ToolPlugin tool_plugin(const PluginPlace& place, TextCatalogues texts, Result<void> (*seed)(db::Connection&),
                              LoadSample load_sample, firm_templates::ScopeFieldBuilder merge_fields,
                              published::TemplateTool template_tool) {
    const std::string tool_id(place.id);
    return {
        .id = place.id,
        .registry_order = place.registry_order,
        .enabled_by_default = place.enabled_by_default,
        .sample_order = place.sample_order,
        .seed_order = place.seed_order,
        .seed = seed,
        .text_catalogues = std::move(texts),
        .export_category = [](std::string_view) -> std::string { return "correspondence"; },
        .sample_loader =
            [tool_id, load_sample](db::Connection& c, const std::string& matter_id) -> Result<void> {
            TB_TRY(auto d, load_sample(c, matter_id));
            return record_tool_document_change(c, matter_id, tool_id, json::to_text(d), no_page_events());
        },
        .firm_template_scope_order = place.firm_template_scope_order,
        .merge_fields = std::move(merge_fields),
        .template_tool = std::move(template_tool),
        .matter_work = {.table_prefix = place.table_prefix},
    };
}

// The register's rows arriving with a matter, read as its saves read them
// (published::RowCheck): checklist items, the tool's own defect record and
// resolutions, under the tool's table names (literals, kept for the program's life).
template <class Defect>
std::vector<published::RowCheck> row_checks(std::string_view items, std::string_view defects,
                                             std::string_view resolutions) {
    return {{.table = items, .check = published::readable_as<InvestigationItem>},
            {.table = defects, .check = published::readable_as<Defect>},
            {.table = resolutions, .check = published::readable_as<Resolution>}};
}

}  // namespace tb::defect_register
