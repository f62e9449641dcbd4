#pragma once
// The merge fields a firm template is filled with, chosen by its tool scope,
// and the field catalogue its placeholder mapper offers.
//
// The letters tool owns the letters context and catalogue, and the document
// tools own their scope's fields: each registers its builder here at start
// (through its `ToolPlugin`).
// Until the letters tool has registered, the shared context of
// services/letters_context is used, so that templates fill on their own.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/iso_date.hpp"
#include "db/sqlite.hpp"
#include "records/firm_templates/firm_templates.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"

namespace tb::firm_templates {

using FieldValues = std::map<std::string, std::string>;  // field key -> value
using ContextBuilder = std::function<FieldValues(db::Connection&, const std::string& matter_id,
                                                 const settings::AppSettings&, const settings::BrandingSettings&)>;

// The letters tool's field source. Empty members keep the built-in ones.
struct LettersFieldSource {
    ContextBuilder render_context;
    std::function<std::vector<FieldCatalogEntry>()> placeholder_catalog;
};
void set_letters_field_source(LettersFieldSource source);

// The tools a firm template may be scoped to, by ascending order (the order
// the refusal of an unknown scope lists them in). Registered by the tools
// through their `ToolPlugin`.
void register_template_scope(std::string tool_id, int order);
std::vector<std::string> template_scopes();

// Where a matter's firm-template exports land: "<folder_prefix>_<title>_<id>"
// under the export folder chosen with the tool's own `default_exports_path`;
// the PDF written without an office suite prints `disclaimer_text`.
struct TemplateOutputSettings {
    std::optional<std::string> default_exports_path;
    std::string disclaimer_text;
};
struct TemplateOutput {
    std::string folder_prefix;
    std::function<Result<TemplateOutputSettings>(db::Connection&)> settings;
    // The scope the firm's own letters are kept under (the cover letters and
    // instructions the core sends in the firm's words); empty while no tool
    // keeps them.
    std::string letter_scope;
};
// Installed by the tool that keeps the firm's letters; until then the
// exports go to "firm-template-hub_..." folders with no disclaimer.
void set_template_output(TemplateOutput output);
TemplateOutput template_output();

// A document tool's fields for its scope; none when the tool holds nothing
// readable for the matter (the letters context is used instead).
using ScopeFieldBuilder = std::function<std::optional<FieldValues>(
    db::Connection&, const std::string& matter_id, const settings::AppSettings&, const settings::BrandingSettings&)>;
void register_scope_field_builder(std::string tool_scope, ScopeFieldBuilder builder);
// The builder registered for a scope, or none.
ScopeFieldBuilder scope_field_builder(const std::string& tool_scope);

// The letters context of the matter. Never fails: what cannot be read is left out.
FieldValues letters_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                   const settings::BrandingSettings& b);

// The fields for a template of this scope (compared exactly); any scope
// without a builder, and no scope, take the letters context. Never fails.
FieldValues build_firm_template_fields(db::Connection& c, const std::string& matter_id,
                                       const std::optional<std::string>& tool_scope, const settings::AppSettings& s,
                                       const settings::BrandingSettings& b);

// One line "<title>: <body>" for each row of a resolutions query the caller
// has prepared and bound (title in column 0, body in column 1), in the rows'
// order; a row without both texts is passed over. A failing step is the
// error: a document must not go out as though the matter had no resolutions.
Result<std::vector<std::string>> collect_resolution_text_lines(db::Statement& rows);

// The matter's live resolutions in a tool's own resolutions table (named
// "<prefix>_resolutions", the prefix lower-case letters; any other name gives
// no text), their lines above in creation order, joined by a blank line.
Result<std::string> read_resolutions_text(db::Connection& c, std::string_view table, const std::string& matter_id);

// The letters tool's fixed catalogue (values empty).
std::vector<FieldCatalogEntry> letters_placeholder_catalog();
// The matter's letters fields with values, grouped for the picker. Settings
// or branding that cannot be read are answered as such, never as a matter
// with no fields.
Result<std::vector<FieldCatalogEntry>> lng_field_groups(db::Connection& c, const std::string& matter_id);

// A tool's fixed catalogue with the matter's values: every entry in order
// with its key's value (or none), then one entry per value the catalogue
// lacks, in key order (label: the key with "_" as spaces; source "matter",
// group "Other"). Keys compare exactly, letter case included. Any entry
// record with the five text members `key`, `label`, `value`, `source` and
// `group` will do, so a tool with its own entry type shares the one merge.
template <class Entry>
std::vector<Entry> merge_available_fields(std::vector<Entry> catalogue, FieldValues values) {
    for (auto& e : catalogue) {
        auto it = values.find(e.key);
        if (it == values.end()) continue;
        e.value = it->second;
        values.erase(it);
    }
    for (auto& [key, value] : values) {
        std::string label = key;
        for (char& ch : label)
            if (ch == '_') ch = ' ';
        catalogue.push_back({key, std::move(label), std::move(value), "matter", "Other"});
    }
    return catalogue;
}

// Today's date in UTC, written with the strftime `format` (base/iso_date.hpp).
using dates::utc_date;

}  // namespace tb::firm_templates
