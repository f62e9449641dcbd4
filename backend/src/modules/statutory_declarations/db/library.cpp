// The tool's template library: the shared library over the "sda_" tables,
// with the drafting tools' refusals, the customisation status every
// answer carries, and the matter-type defaults.
#include <algorithm>

#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "modules/statutory_declarations/db/store.hpp"
#include "modules/statutory_declarations/engine/builtins.hpp"
#include "modules/statutory_declarations/engine/placeholders.hpp"
#include "modules/statutory_declarations/tool_id.hpp"
#include "services/drafting/library_rules.hpp"
#include "services/tool_templates/generated_store_impl.hpp"
#include "services/tool_templates/matter_type_defaults.hpp"
#include "services/tool_templates/template_library_impl.hpp"
#include "services/tool_templates/template_table.hpp"

// Gives the declarations tool its own template library and document store by configuring the
// shared ones with the "sda" prefix and the tool's hooks. Most calls pass straight to one of two
// long-lived objects, sda_library() and sda_documents(). Where the tool has rules of its own, the
// function first loads the template, lets a drafting check refuse the change, and only then calls
// the library. Templates go back to the caller with their customisation status worked out, through
// small wrappers that leave errors as they are.
template class tb::tool_templates::TemplateLibrary<tb::declarations::SdaTool>;
// These type arguments must stay the same as in the SdaDocumentStore alias in store.hpp; otherwise
// the member functions would be instantiated for a different type than the one sda_documents()
// returns.
template class tb::tool_templates::GeneratedStore<tb::declarations::SdaTool, tb::declarations::ArchiveEntry,
                                                  tb::declarations::AuditEntry>;

namespace tb::declarations {

namespace {

// The library's table, made on a new database from the template kit's
// declaration (018_statutory_declarations shipped the same statement).
const tool_templates::TemplateTableRegistration kTemplateTable{
    tool_templates::template_table_of<SdaTool>("sda", "018_statutory_declarations", "general_stat_dec", "statutory")};

}  // namespace

namespace {

// Used both by the library's configuration and by the file detection below, so a placeholder key
// resolves to the same field in either place. A key without a known alias gives an empty optional.
std::optional<std::string> map_field(const std::string& normalised_key) {
    return resolve_sda_placeholder_alias(normalised_key);
}

// An unknown key gives an empty optional, which the library can answer with the message configured
// in sda_library().
std::optional<SdaTemplate> builtin(std::string_view key) {
    auto d = find_builtin_declaration(key);
    if (!d) return std::nullopt;
    return builtin_template_record(*d, 0);
}

// Takes and returns a whole Result so that a library call can be wrapped in one expression; a
// failed one passes through unchanged.
Result<SdaTemplate> customised(Result<SdaTemplate> r) {
    if (r.ok()) apply_sda_customisation_status(r.value());
    return r;
}

Result<TemplateUploadResult> as_upload(Result<tool_templates::UploadOutcome<SdaTool>> r) {
    // The error is passed on by itself because the incoming and outgoing Result hold different
    // value types.
    if (!r.ok()) return r.error();
    auto up = std::move(r).value();
    // The status is set before the template is moved into the answer, since the local copy must
    // not be relied on afterwards.
    apply_sda_customisation_status(up.template_);
    return TemplateUploadResult{std::move(up.template_), std::move(up.detected)};
}

// An upload made as a new template ("uploaded_" and eight characters) that
// no other template owns stays out of lists; the key test is LIKE's, so the
// underscore stands for any character and letters match in either case.
bool unowned_upload(const SdaTemplate& t) {
    static constexpr std::string_view prefix = "uploaded";
    // At least nine characters are needed: the eight of "uploaded" and one more, which may be
    // anything. So "uploaded" alone is not a match, while "uploaded_" and "UPLOADEDx" are.
    if (t.template_key.size() < prefix.size() + 1) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char ch = t.template_key[i];
        // Lowers ASCII letters only, which is also how far SQLite's LIKE ignores case by default.
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != prefix[i]) return false;
    }
    // An empty parent id counts as no parent, the same as a null one.
    return !t.parent_template_id || t.parent_template_id->empty();
}

}  // namespace

const tool_templates::TemplateLibrary<SdaTool>& sda_library() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. C++ makes this first construction happen once even when several threads arrive
    // together.
    static const tool_templates::TemplateLibrary<SdaTool> library({
        .prefix = "sda",
        .folder = kToolId,
        .map_field = map_field,
        .builtin = builtin,
        .no_builtin_message = "No built-in default for template key ",
        // Every read carries the customisation status, so a version's
        // snapshot holds the one the template had when it was taken.
        .on_read = apply_sda_customisation_status,
    });
    return library;
}

Result<SdaTemplate> load_sda_template(db::Connection& c, const std::string& id) {
    return customised(sda_library().get(c, id));
}

Result<std::vector<SdaTemplate>> list_sda_templates(db::Connection& c, const std::optional<std::string>& profile_id) {
    TB_TRY(auto all, sda_library().list_active(c, profile_id));
    std::vector<SdaTemplate> out;
    for (auto& t : all) {
        // Hidden templates are only skipped in this list; load_sda_template applies no such filter
        // and can still fetch one by its id.
        if (t.template_key == kCustomBlankKey || unowned_upload(t)) continue;
        apply_sda_customisation_status(t);
        out.push_back(std::move(t));
    }
    return out;
}

Result<SdaTemplate> upsert_sda_template(db::Connection& c, SdaTemplate t) {
    return customised(sda_library().upsert(c, std::move(t)));
}

Result<void> delete_sda_template(db::Connection& c, const std::string& id) { return sda_library().remove(c, id); }

Result<bool> toggle_sda_favourite(db::Connection& c, const std::string& profile_id, const std::string& template_id) {
    return sda_library().toggle_favourite(c, profile_id, template_id);
}

Result<std::vector<DetectedPlaceholder>> detect_sda_template_placeholders(db::Connection& c,
                                                                          const std::filesystem::path& data_dir,
                                                                          const std::string& id) {
    TB_TRY(SdaTemplate t, sda_library().get(c, id));
    // The uploaded Word file takes precedence over the body text. Once the file has been read, its
    // result is returned even if it holds no placeholders; the body is not searched as well.
    if (t.file_path && !t.file_path->empty()) {
        // A file that cannot be read (gone, or outside the template folder)
        // falls back to the body.
        auto bytes = sda_library().read_file(data_dir, *t.file_path);
        if (bytes.ok()) return docgen::detect_file_placeholders(bytes.value(), map_field);
    }
    return placeholder_patterns(t.body_template);
}

Result<SdaTemplate> save_sda_placeholder_map(db::Connection& c, const std::string& id, PlaceholderMap map) {
    TB_TRY(SdaTemplate t, sda_library().get(c, id));
    // The new map replaces the old one whole, so entries that the caller leaves out are gone.
    t.placeholder_map = std::move(map);
    return customised(sda_library().store(c, std::move(t)));
}

Result<SdaTemplate> update_sda_template_body(db::Connection& c, const std::filesystem::path& data_dir,
                                             const std::string& id, const std::string& body) {
    TB_TRY(SdaTemplate t, sda_library().get(c, id));
    // The template was loaded only for this check; the update itself goes by id. The check must
    // come first, so that a refused edit reaches neither the row nor any file.
    TB_TRY_VOID(drafting::check_body_edit(t, kCustomBlankKey));
    return customised(sda_library().update_body(c, data_dir, id, body));
}

Result<TemplateUploadResult> upload_sda_docx_template(db::Connection& c, const std::filesystem::path& data_dir,
                                                      const tool_templates::WordUpload& file, const std::string& title,
                                                      DeclarationCategory category) {
    // No drafting check is made here, unlike in the replacement below, because there is no
    // existing template to protect.
    return as_upload(sda_library().upload(c, data_dir, file, title, category));
}

Result<TemplateUploadResult> replace_sda_template_docx(db::Connection& c, const std::filesystem::path& data_dir,
                                                       const std::string& id, const tool_templates::WordUpload& file) {
    TB_TRY(SdaTemplate t, sda_library().get(c, id));
    // The blank slot's key is handed over so that the shared rule can recognise this tool's
    // once-off template.
    TB_TRY_VOID(drafting::check_replacement(t, kCustomBlankKey));
    return as_upload(sda_library().replace(c, data_dir, id, file));
}

Result<SdaTemplate> restore_sda_template_default(db::Connection& c, const std::filesystem::path& data_dir,
                                                 const std::string& id) {
    TB_TRY(SdaTemplate t, sda_library().get(c, id));
    // Has to run before the restore, which would otherwise already have replaced the firm's text
    // when the refusal came.
    TB_TRY_VOID(drafting::check_restore(t));
    return customised(sda_library().restore_default(c, data_dir, id));
}

Result<SdaTemplateVersion> insert_sda_template_version(db::Connection& c, const std::string& id,
                                                       const std::string& label) {
    return sda_library().save_version(c, id, label);
}

Result<std::vector<SdaTemplateVersion>> list_sda_template_versions(db::Connection& c, const std::string& id) {
    return sda_library().list_versions(c, id);
}

Result<SdaMatterTypeDefault> set_sda_matter_type_default(db::Connection& c, const std::string& matter_type,
                                                         DeclarationCategory category, const std::string& template_id) {
    // The "sda" prefix selects this tool's tables in code shared with other tools, and must match
    // the one used for the listing below.
    return tool_templates::set_matter_type_default_record<SdaMatterTypeDefault>(c, "sda", matter_type, category,
                                                                                template_id);
}

Result<std::vector<SdaMatterTypeDefault>> list_sda_matter_type_defaults(db::Connection& c) {
    return tool_templates::list_matter_type_default_records<SdaMatterTypeDefault>(
        c, "sda", [](const std::string& stored) { return stored_category(stored); });
}

const SdaDocumentStore& sda_documents() {
    // Designated initialisers must follow the order in which the options type declares its
    // members, so new entries cannot be added at just any place.
    static const SdaDocumentStore store({
        .prefix = "sda",
        .tool_id = kToolId,
        .log_area = "declarations",
        .documents_table = "sda_generated_declarations",
        .audit_document_column = "generated_declaration_id",
        .category = [](const std::string& stored) { return stored_category(stored); },
        .restrict_archive = tool_templates::restricted_by_settings(get_sda_settings),
        // A matter in the bin keeps its declarations in the archive search.
        .rows_of_binned_matters = true,
    });
    return store;
}

}  // namespace tb::declarations
