/*
 * Fits the shared template library and generated-document store to the leasehold tool by giving
 * each a set of options. Both objects are built on the first call of their accessor and then
 * shared as const references. Neither is given a connection to keep, so callers pass one with each
 * operation. The two template functions load a record by id through the library, then hand it back
 * to the same library to be scanned or stored.
 */
#include "modules/leasehold_mud/db/library.hpp"

#include "modules/leasehold_mud/db/store.hpp"
#include "modules/leasehold_mud/engine/catalogue.hpp"
#include "modules/leasehold_mud/tool_id.hpp"
#include "services/tool_templates/generated_store_impl.hpp"
#include "services/tool_templates/template_library_impl.hpp"
#include "services/tool_templates/template_table.hpp"

// The shared classes' member bodies come from the _impl headers included above, and these two
// lines generate them for the leasehold types.
template class tb::tool_templates::TemplateLibrary<tb::leasehold::LmudTool>;
template class tb::tool_templates::GeneratedStore<tb::leasehold::LmudTool, tb::leasehold::LmudArchiveHit,
                                                  tb::leasehold::LmudAuditLogEntry>;

namespace tb::leasehold {

namespace {

// The library's table, made on a new database from the template kit's
// declaration (019_leasehold_mud shipped the same statement).
const tool_templates::TemplateTableRegistration kTemplateTable{
    tool_templates::template_table_of<LmudTool>("lmud", "019_leasehold_mud", "general_leasehold", "letter")};

}  // namespace

namespace {

// An unknown key gives no value rather than an error; the wording for that case is supplied
// separately in the library's options.
std::optional<LmudTemplate> builtin_record(std::string_view key) {
    const auto* entry = find_lmud_builtin_template(key);
    if (!entry) return std::nullopt;
    return lmud_template_from_builtin(*entry, 0);
}

}  // namespace

// A function-local static is built once, even when several threads make the first call together.
const tool_templates::TemplateLibrary<LmudTool>& lmud_library() {
    static const tool_templates::TemplateLibrary<LmudTool> library({
        .prefix = "lmud",
        .folder = kToolId,
        .map_field = [](const std::string& k) { return lmud_known_field_key(k); },
        .builtin = builtin_record,
        .no_builtin_message = "No built-in default for template key ",
        .on_read = apply_customisation_rule,
        .list_condition = tool_templates::kUnlistedSlotAndStandaloneUploads,
    });
    return library;
}

// The record is loaded first, so an id that cannot be loaded returns its error before the scan
// starts.
Result<std::vector<templates::DetectedPlaceholder>> detect_lmud_template_placeholders(
    db::Connection& c, const std::filesystem::path& data_dir, const std::string& template_id) {
    TB_TRY(LmudTemplate t, lmud_library().get(c, template_id));
    return lmud_library().detect_placeholders(data_dir, t);
}

// The given map replaces the stored one whole and is not merged: a caller changing one entry must
// send the others too, or they are lost.
Result<LmudTemplate> save_lmud_placeholder_map(db::Connection& c, const std::string& template_id,
                                               templates::PlaceholderMap map) {
    TB_TRY(LmudTemplate t, lmud_library().get(c, template_id));
    t.placeholder_map = std::move(map);
    return lmud_library().store(c, std::move(t));
}

// The archive restriction is handed over as the function that reads the settings, not as a value,
// because no connection exists here to read them with.
const LmudDocumentStore& lmud_documents() {
    static const LmudDocumentStore store({
        .prefix = "lmud",
        .tool_id = kToolId,
        .log_area = "leasehold",
        .documents_table = "lmud_generated_documents",
        .category = [](const std::string& stored) { return lmud_template_category_from_text(stored); },
        .signature = tool_templates::SignatureFlag::derived,
        .restrict_archive = tool_templates::restricted_by_settings(get_lmud_settings),
        // The filter's two dates are carried but the leasehold archive is not
        // narrowed by them.
        .date_filters = false,
        // A matter in the bin keeps its documents in the archive search.
        .rows_of_binned_matters = true,
    });
    return store;
}

}  // namespace tb::leasehold
