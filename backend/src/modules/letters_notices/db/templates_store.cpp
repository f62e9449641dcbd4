// The letters tool's template library: the shared library over the lng_
// tables, with the catalogue's built-in letters, the customisation status on
// every read, and the list the screens show.
#include <algorithm>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/letters_notices/db/store.hpp"
#include "modules/letters_notices/engine/catalogue.hpp"
#include "services/docgen/word_files.hpp"
#include "services/drafting/library_rules.hpp"
#include "services/letters_context.hpp"
#include "services/tool_templates/customisation.hpp"
#include "services/tool_templates/generated_store_impl.hpp"
#include "services/tool_templates/matter_type_defaults.hpp"
#include "services/tool_templates/template_library_impl.hpp"
#include "services/tool_templates/template_table.hpp"

template class tb::tool_templates::TemplateLibrary<tb::letters::LngTool>;
template class tb::tool_templates::GeneratedStore<tb::letters::LngTool, tb::letters::ArchiveHit,
                                                  tb::letters::LngAuditEntry>;

namespace tb::letters {

namespace {

// The library's table, made on a new database from the template kit's
// declaration (017_letters_notices shipped the same statement).
const tool_templates::TemplateTableRegistration kTemplateTable{
    tool_templates::template_table_of<LngTool>("lng", "017_letters_notices", "general_practice")};

}  // namespace

LngTemplate new_builtin_letter_template(const BuiltinLetterTemplate& entry, std::int32_t sort_order) {
    LngTemplate t;
    t.id = db::new_uuid_v4();
    t.template_key = std::string(entry.template_key);
    t.category = entry.category;
    t.title = std::string(entry.title);
    t.body_template = entry.body;
    t.matter_types = entry.matter_types;
    t.letterhead_override_json = "{}";
    t.is_system = true;
    t.is_active = true;
    t.sort_order = sort_order;
    t.customisation_status = "default";
    t.created_at = t.updated_at = tool_templates::detail::normalised_time(db::now_rfc3339());
    return t;
}

const tool_templates::TemplateLibrary<LngTool>& lng_library() {
    static const tool_templates::TemplateLibrary<LngTool> library({
        .prefix = "lng",
        .folder = std::string(kToolId),
        .map_field = [](const std::string& key) { return letters_context::placeholder_field_alias(key); },
        .builtin = [](std::string_view key) -> std::optional<LngTemplate> {
            const BuiltinLetterTemplate* entry = find_builtin_letter_template(key);
            if (!entry) return std::nullopt;
            return new_builtin_letter_template(*entry, 0);
        },
        .no_builtin_message = "No built-in default for template key ",
        // Every read carries the customisation status, so a version's
        // snapshot holds the one the template had when it was taken.
        .on_read = apply_customisation_status,
        // A letter that opens as active by id is offered in the list too,
        // whatever non-zero value its row holds.
        .lists_every_non_zero_active = true,
        // Letters have always stored the Word file's digest in decimal.
        .file_hash_text = [](std::uint64_t digest) { return std::to_string(digest); },
    });
    return library;
}

const LngDocumentStore& lng_documents() {
    static const LngDocumentStore store({
        .prefix = "lng",
        .tool_id = std::string(kToolId),
        .log_area = "letters",
        .documents_table = "lng_generated_letters",
        .audit_document_column = "generated_letter_id",
        .category = [](const std::string& stored) { return letter_category_from_str(stored); },
        .restrict_archive = tool_templates::restricted_by_settings(get_lng_settings),
        // The letters' archive has always listed every live letter, its
        // matter in the bin or not, and never read the day filters.
        .date_filters = false,
        .rows_of_binned_matters = true,
    });
    return store;
}

void apply_customisation_status(LngTemplate& t) {
    std::optional<std::string_view> builtin;
    if (const BuiltinLetterTemplate* b = find_builtin_letter_template(t.template_key)) builtin = b->body;
    tool_templates::apply_customisation(t, builtin, kOnceOffKey,
                                        t.source_type == templates::TemplateSourceType::uploaded_docx);
}

Result<LngTemplate> get_lng_template(db::Connection& c, const std::string& id) {
    TB_TRY(LngTemplate t, lng_library().get(c, id));
    apply_customisation_status(t);
    return t;
}

namespace {
// A firm's Word upload that is not a replacement of a listed letter: keys
// "uploaded_" + 8 characters (any letter case), without a parent.
bool standalone_upload(const LngTemplate& t) {
    std::string low = t.template_key;
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return low.size() >= 9 && low.starts_with("uploaded") && (!t.parent_template_id || t.parent_template_id->empty());
}
}  // namespace

Result<std::vector<LngTemplate>> list_lng_templates(db::Connection& c, const std::optional<std::string>& profile_id) {
    TB_TRY(auto all, lng_library().list_active(c, profile_id));
    std::vector<LngTemplate> out;
    for (auto& t : all) {
        if (t.template_key == kOnceOffKey || standalone_upload(t)) continue;
        apply_customisation_status(t);
        out.push_back(std::move(t));
    }
    return out;
}

Result<LngTemplate> upsert_lng_template(db::Connection& c, LngTemplate t) {
    TB_TRY(LngTemplate stored, lng_library().upsert(c, std::move(t)));
    apply_customisation_status(stored);
    return stored;
}

Result<std::string> once_off_slot_id(db::Connection& c) {
    return db::read_one<std::string>(
        c, "SELECT id FROM lng_templates WHERE template_key = 'once_off' AND deleted_at IS NULL LIMIT 1",
        [](const db::Row& r) { return db::col_text(r, 0); });
}

Result<LngTemplate> update_lng_template_body(db::Connection& c, const std::filesystem::path& data_dir,
                                             const std::string& id, const std::string& body) {
    TB_TRY(LngTemplate t, get_lng_template(c, id));
    TB_TRY_VOID(drafting::check_body_edit(t, kOnceOffKey));
    TB_TRY(LngTemplate stored, lng_library().update_body(c, data_dir, id, body));
    apply_customisation_status(stored);
    return stored;
}

Result<std::vector<templates::DetectedPlaceholder>> detect_lng_placeholders(db::Connection& c,
                                                                            const std::filesystem::path& data_dir,
                                                                            const std::string& id) {
    TB_TRY(LngTemplate t, get_lng_template(c, id));
    // A Word file that is gone (or cannot be read) gives way to the text.
    if (t.file_path) {
        auto bytes = lng_library().read_file(data_dir, *t.file_path);
        if (bytes.ok())
            return docgen::detect_file_placeholders(
                bytes.value(), [](const std::string& k) { return letters_context::placeholder_field_alias(k); });
    }
    return letters_context::letter_placeholder_records(t.body_template);
}

Result<LngTemplate> save_lng_placeholder_map(db::Connection& c, const std::string& id, templates::PlaceholderMap map) {
    TB_TRY(LngTemplate t, get_lng_template(c, id));
    t.placeholder_map = std::move(map);
    TB_TRY(LngTemplate stored, lng_library().store(c, std::move(t)));
    apply_customisation_status(stored);
    return stored;
}

Result<TemplateUploadResult> upload_lng_docx_template(db::Connection& c, const std::filesystem::path& data_dir,
                                                      const tool_templates::WordUpload& file, const std::string& title,
                                                      LetterCategory category) {
    TB_TRY(auto up, lng_library().upload(c, data_dir, file, title, category));
    apply_customisation_status(up.template_);
    return TemplateUploadResult{std::move(up.template_), std::move(up.detected)};
}

Result<TemplateUploadResult> replace_lng_template_docx(db::Connection& c, const std::filesystem::path& data_dir,
                                                       const std::string& id, const tool_templates::WordUpload& file) {
    TB_TRY(LngTemplate t, get_lng_template(c, id));
    // The slot only files the letters written from a typed draft: it
    // has no text or Word file of its own to change.
    TB_TRY_VOID(drafting::check_replacement(t, kOnceOffKey));
    TB_TRY(auto up, lng_library().replace(c, data_dir, id, file));
    apply_customisation_status(up.template_);
    return TemplateUploadResult{std::move(up.template_), std::move(up.detected)};
}

Result<TemplateVersion> save_lng_template_version(db::Connection& c, const std::string& id, const std::string& label) {
    return lng_library().save_version(c, id, label);
}

Result<std::vector<TemplateVersion>> list_lng_template_versions(db::Connection& c, const std::string& id) {
    return lng_library().list_versions(c, id);
}

Result<MatterTypeDefault> set_lng_matter_type_default(db::Connection& c, const std::string& matter_type,
                                                      const std::string& category, const std::string& template_id) {
    return tool_templates::set_matter_type_default_record<MatterTypeDefault>(
        c, "lng", matter_type, letter_category_from_str(category), template_id);
}

Result<std::vector<MatterTypeDefault>> list_lng_matter_type_defaults(db::Connection& c) {
    return tool_templates::list_matter_type_default_records<MatterTypeDefault>(
        c, "lng", [](const std::string& stored) { return letter_category_from_str(stored); });
}

}  // namespace tb::letters
