/*
 * Sets up the shared template library and the shared generated-document store for this tool by
 * giving them its prefix, folder, table names and callbacks. Both objects are built on first use,
 * handed out as const references and hold no connection; the caller passes one into each
 * operation. The two list functions at the end are thin routes into these objects for the rest of
 * the tool.
 */
#include "modules/family_law_separation/db/library.hpp"

#include "modules/family_law_separation/db/seeds.hpp"
#include "modules/family_law_separation/tool_id.hpp"
#include "services/drafting/field_names.hpp"
#include "services/drafting/settings.hpp"
#include "services/drafting/will_texts.hpp"
#include "services/tool_templates/customisation.hpp"
#include "services/tool_templates/generated_store_impl.hpp"
#include "services/tool_templates/template_library_impl.hpp"
#include "services/tool_templates/template_table.hpp"

// The member definitions come from the _impl headers included above. Other files see only the
// declaring headers and link against what is instantiated here.
template class tb::tool_templates::TemplateLibrary<tb::family_law::FlsTool>;
// These arguments must stay the same as those of the FlsDocumentStore alias in the header;
// changing one side alone leaves the alias without this instantiation.
template class tb::tool_templates::GeneratedStore<tb::family_law::FlsTool, tb::family_law::FlsArchiveSearchHit,
                                                  tb::family_law::FlsAuditLogEntry>;

namespace tb::family_law {

namespace {

// The library's table, made on a new database from the template kit's
// declaration (024_family_law_separation shipped the same statement).
// Its column defaults are the will drafter's, whose table it was first
// copied from.
const tool_templates::TemplateTableRegistration kTemplateTable{
    tool_templates::template_table_of<FlsTool>("fls", "024_family_law_separation", "simple_will", "will")};

}  // namespace

// A function-local static: the first call builds it, later calls share it, and the language makes
// that first build thread-safe.
const tool_templates::TemplateLibrary<FlsTool>& fls_library() {
    static const tool_templates::TemplateLibrary<FlsTool> library({
        .prefix = "fls",
        .folder = kToolId,
        .map_field = [](const std::string& k) { return drafting::draft_field_for_placeholder(k); },
        .builtin = [](std::string_view key) { return drafting::will_text_template<FlsTemplate>(kWillTexts, key); },
        .no_builtin_message = "No built-in default for template key ",
        .on_read = [](FlsTemplate& t) { tool_templates::derive_text_customisation(t); },
        .list_condition = tool_templates::kUnlistedSlotAndStandaloneUploads,
    });
    return library;
}

// The archive restriction is a callback that loads the settings through the connection it is
// given, so a changed setting takes effect although this object is built only once.
const FlsDocumentStore& fls_documents() {
    static const FlsDocumentStore store({
        .prefix = "fls",
        .tool_id = kToolId,
        .log_area = "family_law",
        .documents_table = "fls_generated_documents",
        .category = [](const std::string& stored) { return drafting::category_from_text(stored); },
        .signature = tool_templates::SignatureFlag::derived,
        .restrict_archive = tool_templates::restricted_by_settings(
            [](db::Connection& c) { return load_family_law_settings(c); }),
        // The archive searches the matter's title and reads no day filters;
        // a document of a binned matter is still found.
        .date_filters = false,
        .rows_of_binned_matters = true,
    });
    return store;
}

// The filter for unlisted templates is not applied here but comes from the list_condition given to
// fls_library().
Result<std::vector<FlsTemplate>> list_fls_templates(db::Connection& c, const std::optional<std::string>& profile_id) {
    return fls_library().list_active(c, profile_id);
}

Result<std::vector<GeneratedDocument>> list_family_law_generated_documents(db::Connection& c,
                                                                           const std::string& matter_id) {
    return fls_documents().list(c, matter_id);
}

}  // namespace tb::family_law
