/*
 * Fits the shared template library, generated-document store and draft settings to the will
 * drafter, mostly by configuration and with little logic of its own. The "wd" prefix ties the
 * parts together: the template table, the settings, the library and the document store are all set
 * up with it, so it has to be the same throughout. Built-in texts enter through
 * wd_template_from_builtin, which the library calls by key. The library and the store are each
 * built once, on first use, and hold no connection; callers pass one with each call.
 */
#include "modules/will_drafter/db/library.hpp"

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/will_drafter/db/seeds.hpp"
#include "modules/will_drafter/engine/fields.hpp"
#include "modules/will_drafter/engine/texts.hpp"
#include "modules/will_drafter/tool_id.hpp"
#include "services/drafting/settings.hpp"
#include "services/tool_templates/customisation.hpp"
#include "services/tool_templates/generated_store_impl.hpp"
#include "services/tool_templates/template_library_impl.hpp"
#include "services/tool_templates/template_table.hpp"

// The member definitions live in the _impl.hpp headers included above, and these two lines compile
// them here for the will drafter's types. Other files can then include only the declaring headers
// and link to this one. They stand outside tb::wills because an explicit instantiation must be in
// a namespace that encloses the template. The arguments of the second must match the
// WdDocumentStore alias.
template class tb::tool_templates::TemplateLibrary<tb::wills::WdTool>;
template class tb::tool_templates::GeneratedStore<tb::wills::WdTool, tb::wills::WdArchiveEntry, tb::wills::WdAuditEntry>;

namespace tb::wills {

namespace {

// The library's table, made on a new database from the template kit's
// declaration (020_will_drafter shipped the same statement).
const tool_templates::TemplateTableRegistration kTemplateTable{
    tool_templates::template_table_of<WdTool>("wd", "020_will_drafter", "simple_will", "will")};

}  // namespace

// The will drafter's defaults are handed over as the fallback, so a matching row need not exist
// yet. The shared DraftSettings is then wrapped in this tool's own type.
Result<WdSettings> load_will_settings(db::Connection& c) {
    TB_TRY(drafting::DraftSettings s, drafting::get_draft_settings_or(c, "wd", default_will_settings()));
    return WdSettings{std::move(s)};
}

Result<WdSettings> save_will_settings(db::Connection& c, const WdSettings& s) {
    TB_TRY(drafting::DraftSettings saved, drafting::save_draft_settings(c, "wd", s));
    return WdSettings{std::move(saved)};
}

std::optional<WdTemplate> wd_template_from_builtin(std::string_view template_key, std::int32_t sort_order) {
    // An unknown key answers nullopt, which callers must test before using the record.
    auto b = builtin_will_text_for_key(template_key);
    if (!b) return std::nullopt;
    WdTemplate t;
    // A new id on each call: asking twice for one key gives two records with the same template_key
    // and different ids. Nothing is written to the database here.
    t.id = db::new_uuid_v4();
    t.template_key = b->template_key;
    t.category = b->category;
    t.kind = b->doc_kind;
    t.title = b->title;
    t.body_template = b->body;
    t.matter_types = b->matter_types;
    // An empty JSON object and not an empty string, so that the field still parses as JSON.
    t.letterhead_override_json = "{}";
    t.is_system = true;
    t.is_active = true;
    t.sort_order = sort_order;
    t.customisation_status = "default";
    return t;
}

// The drafting tools' shared rule (tool_templates::derive_text_customisation).
void derive_wd_customisation(WdTemplate& t) { tool_templates::derive_text_customisation(t); }

const tool_templates::TemplateLibrary<WdTool>& wd_library() {
    // A function-local static is built on the first call, and C++ guarantees that this happens
    // once even with several threads. The built-in lookup passes sort order 0; code that needs
    // another position calls wd_template_from_builtin itself.
    static const tool_templates::TemplateLibrary<WdTool> library({
        .prefix = "wd",
        .folder = kToolId,
        .map_field = [](const std::string& k) { return will_field_for_placeholder(k); },
        .builtin = [](std::string_view key) { return wd_template_from_builtin(key, 0); },
        .no_builtin_message = "No built-in default for template key ",
        .on_read = derive_wd_customisation,
        .list_condition = tool_templates::kUnlistedSlotAndStandaloneUploads,
    });
    return library;
}

const WdDocumentStore& wd_documents() {
    // The archive restriction is given the loader load_will_settings and not a value: the store is
    // built once and without a connection, so a value fixed here could not follow later changes of
    // the setting.
    static const WdDocumentStore store({
        .prefix = "wd",
        .tool_id = kToolId,
        .log_area = "will_drafter",
        .documents_table = "wd_generated_documents",
        .category = [](const std::string& stored) { return category_from_text(stored); },
        .signature = tool_templates::SignatureFlag::derived,
        .restrict_archive = tool_templates::restricted_by_settings(load_will_settings),
        // The will archive has always searched the matter's title and never
        // read the day filters; a document of a binned matter is still found.
        .date_filters = false,
        .rows_of_binned_matters = true,
    });
    return store;
}

}  // namespace tb::wills
