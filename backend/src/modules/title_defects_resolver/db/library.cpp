/*
 * Compiles the shared template library and generated-document store for this tool and configures
 * one instance of each. The options carry the tool's differences: its prefix and tables, its merge
 * field mapping, its built-in templates and its archive rules.
 */
#include "modules/title_defects_resolver/db/library.hpp"

#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "services/tool_templates/generated_store_impl.hpp"
#include "services/tool_templates/template_library_impl.hpp"

// These explicit instantiations emit the member definitions that the _impl headers supply, for the
// tool's own types.
template class tb::tool_templates::TemplateLibrary<tb::title::TdrTool>;
template class tb::tool_templates::GeneratedStore<tb::title::TdrTool, tb::title::ArchiveEntry>;

namespace tb::title {

const tool_templates::TemplateLibrary<TdrTool>& tdr_library() {
    // Built on the first call and kept for the program's life, so callers may hold the reference.
    static const tool_templates::TemplateLibrary<TdrTool> library({
        .prefix = "tdr",
        .folder = kToolId,
        .map_field = map_placeholder_to_field,
        .builtin = builtin_template_record,
    });
    return library;
}

const TdrDocumentStore& tdr_documents() {
    static const TdrDocumentStore store({
        .prefix = "tdr",
        .tool_id = kToolId,
        .log_area = "title_defects",
        .documents_table = "tdr_generated_documents",
        .category = [](const std::string& stored) { return stored_enum(stored, TemplateCategory::investigation); },
        .signature = tool_templates::SignatureFlag::none,
        .list_limit = 20,
        .restrict_archive = tool_templates::restricted_by_settings(get_tdr_settings),
        // This archive has always searched the documents' own texts only and
        // never read the day filters.
        .search_matter_title = false,
        .date_filters = false,
    });
    return store;
}

}  // namespace tb::title
