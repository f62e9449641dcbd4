/*
 * Builds the farm's template library and its store of generated documents from the shared class
 * templates, with the "aft" names and the farm's settings reader filled in. Each is a
 * function-local static: the first call constructs it, and later calls return a reference to the
 * same object.
 */
#include "modules/agricultural_farm/db/library.hpp"

#include "modules/agricultural_farm/db/documents_store.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "services/defect_register/placeholders.hpp"
#include "services/defect_register/stored_enum.hpp"
#include "services/tool_templates/generated_store_impl.hpp"
#include "services/tool_templates/template_library_impl.hpp"

// The implementation headers are included above, so the member bodies are compiled here for the
// farm's types.
template class tb::tool_templates::TemplateLibrary<tb::farm::AftTool>;
template class tb::tool_templates::GeneratedStore<tb::farm::AftTool, tb::farm::AftArchiveHit>;

namespace tb::farm {

const tool_templates::TemplateLibrary<AftTool>& aft_library() {
    static const tool_templates::TemplateLibrary<AftTool> library({
        .prefix = "aft",
        .folder = kToolId,
        .map_field = defect_register::placeholder_field,
        .builtin = builtin_template_record,
    });
    return library;
}

const AftDocumentStore& aft_documents() {
    // No connection is at hand when the store is built, so restrict_archive is given the reader
    // get_aft_settings, not a setting's value.
    static const AftDocumentStore store({
        .prefix = "aft",
        .tool_id = kToolId,
        .log_area = "farm",
        .documents_table = "aft_generated_documents",
        .category =
            [](const std::string& stored) {
                return defect_register::stored_enum(stored, TemplateCategory::investigation);
            },
        .signature = tool_templates::SignatureFlag::none,
        .list_limit = 20,
        .restrict_archive = tool_templates::restricted_by_settings(get_aft_settings),
        // The archive searches the documents' own titles and texts.
        .search_matter_title = false,
    });
    return store;
}

}  // namespace tb::farm
