#pragma once
// A tool's own template library over its "<prefix>_templates",
// "<prefix>_template_versions" and "<prefix>_template_favourites" tables:
// listing with favourites, reads and writes by id, soft delete, the body
// edit, snapshots with the "tollbrae_default" one, restore of a built-in,
// and the firm's Word files (upload and replacement) kept in
// "templates/<folder>/" under the data folder.
//
// Written once for every tool that keeps such a library; a tool instantiates
// it for its traits in one .cpp:
//     #include "services/tool_templates/template_library_impl.hpp"
//     template class tb::tool_templates::TemplateLibrary<MyTool>;
// Every operation takes the connection of a command that holds the lock and
// runs in that command's transaction.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "base/prepared_writes.hpp"
#include "db/sqlite.hpp"
#include "records/templates/template_records.hpp"
#include "records/templates/template_version.hpp"
#include "services/docgen/word_files.hpp"
#include "services/published/template_tools.hpp"

namespace tb::tool_templates {

using templates::DetectedPlaceholder;
using templates::PlaceholderMap;
using templates::TemplateVersion;

// The listing filter of the libraries that keep a once-off slot
// ("custom_blank") and the firm's stand-alone Word uploads: both are read by
// id only, never listed; an upload made as a version of a template (one with
// a parent) is listed.
inline constexpr const char kUnlistedSlotAndStandaloneUploads[] =
    "template_key <> 'custom_blank' AND NOT (template_key LIKE 'uploaded_%' AND "
    "(parent_template_id IS NULL OR parent_template_id = ''))";

template <class Tool>
struct LibraryConfig {
    using Template = templates::ToolTemplate<Tool>;
    std::string prefix;  // table prefix, e.g. "tdr"
    std::string folder;  // the Word files' folder name under "templates"
    // The tool's merge field for a normalised placeholder name, if any.
    std::function<std::optional<std::string>(const std::string& normalised_key)> map_field;
    // A fresh record of the built-in template of that key (none: no built-in).
    std::function<std::optional<Template>(std::string_view template_key)> builtin;
    // Message of the restore of a key without a built-in, followed by the key.
    std::string no_builtin_message = "No built-in default for ";
    // Fills the fields a row does not store (e.g. the customisation state) on
    // every read; none: they keep their defaults.
    std::function<void(Template&)> on_read;
    // Further conditions of the library listing, ANDed to the live-and-active
    // test (fixed SQL, no caller input); empty: every active template.
    std::string list_condition;
    // Whether the listing offers every row whose stored `is_active` is not 0,
    // as a read by id takes it to be active; false: only rows holding 1.
    bool lists_every_non_zero_active = false;
    // How a Word file's digest is written into `file_hash`; none: lower-case
    // hexadecimal. (The letters tool keeps the decimal form it always stored.)
    std::function<std::string(std::uint64_t digest)> file_hash_text;
};

// A firm Word file as the page sent it, read before the command takes the
// database writer: its bytes, checked to be a Word package, and the
// placeholders found in it, so that no save waits while a large file is parsed.
struct WordUpload {
    std::string bytes;
    std::vector<DetectedPlaceholder> detected;
    // The file already written and flushed in the library's folder, so that
    // storing it under the writer only gives it its name; none when it
    // could not be made ahead (the store then writes it itself).
    std::shared_ptr<files::PreparedWrites> ahead;
};

template <class Tool>
struct UploadOutcome {
    templates::ToolTemplate<Tool> template_;
    std::vector<DetectedPlaceholder> detected;
};

template <class Tool>
class TemplateLibrary {
public:
    using Template = templates::ToolTemplate<Tool>;
    using Category = typename Tool::Category;

    explicit TemplateLibrary(LibraryConfig<Tool> config) : cfg_(std::move(config)) {}

    // Live, active templates by sort order then title; `is_favourite` for the profile.
    Result<std::vector<Template>> list_active(db::Connection& c, const std::optional<std::string>& profile_id) const;
    // The live template; "Not found: Template not found" otherwise.
    Result<Template> get(db::Connection& c, const std::string& id) const;
    // Inserts every field of the record, both times `now`.
    Result<void> insert(db::Connection& c, const Template& t, const std::string& now) const;
    // Insert or update by id (an empty id gets a new one); answers the live row.
    Result<Template> store(db::Connection& c, Template t) const;
    // The caller's upsert: a file path or hash it sends is never taken: a new
    // template has none, an existing one keeps what the library stored. An
    // id of a template in the bin is refused ("Template not found") unwritten.
    Result<Template> upsert(db::Connection& c, Template t) const;
    // Soft delete; a system template is refused.
    Result<void> remove(db::Connection& c, const std::string& id) const;
    // Flips the (profile, template) favourite; answers whether it now is one.
    // A favourite names a template row, one in the bin included; an id that
    // no row has is refused ("Template not found").
    Result<bool> toggle_favourite(db::Connection& c, const std::string& profile_id,
                                  const std::string& template_id) const;
    Result<Template> update_body(db::Connection& c, const std::filesystem::path& data_dir, const std::string& id,
                                 const std::string& body) const;
    Result<Template> restore_default(db::Connection& c, const std::filesystem::path& data_dir,
                                     const std::string& id) const;
    Result<TemplateVersion> save_version(db::Connection& c, const std::string& id, const std::string& label) const;
    Result<void> ensure_default_version(db::Connection& c, const std::string& id) const;
    Result<std::vector<TemplateVersion>> list_versions(db::Connection& c, const std::string& id) const;
    // The Base64 a page sent for a Word file, decoded, checked, searched
    // for placeholders with this tool's fields and written ahead under the
    // library's folder in `data_dir`; call it before taking the lock.
    Result<WordUpload> read_upload(std::string_view content_base64, const std::filesystem::path& data_dir) const;
    // A firm Word file as a new template ("uploaded_" + 8 characters of its id,
    // sort 999). A file written for a row that could not be stored is removed.
    Result<UploadOutcome<Tool>> upload(db::Connection& c, const std::filesystem::path& data_dir,
                                       const WordUpload& file, const std::string& title, Category category) const;
    // A firm Word file in place of the template's text or file.
    Result<UploadOutcome<Tool>> replace(db::Connection& c, const std::filesystem::path& data_dir,
                                        const std::string& id, const WordUpload& file) const;

    // The live template of this key, if any (the first by sort order).
    Result<std::optional<Template>> find_by_key(db::Connection& c, const std::string& template_key) const;
    // A firm's Word file in place of the live template of this key, as
    // `replace` does; none when there is no such template.
    Result<std::optional<published::TemplateMirror>> replace_by_key(db::Connection& c,
                                                                    const std::filesystem::path& data_dir,
                                                                    const std::string& template_key,
                                                                    const std::string& docx) const;

    std::filesystem::path folder(const std::filesystem::path& data_dir) const;
    // The bytes of a template's file, only when it lies inside the folder: a
    // stored path is a row's (synced, imported, edited by hand), and one that
    // points elsewhere is refused ("Template file is outside the template
    // folder"), never read. Every read of a stored path goes through here.
    Result<std::string> read_file(const std::filesystem::path& data_dir, const std::string& path) const;
    // The text a template renders from when no draft is typed: its body, or
    // for a firm Word upload the text of its file as `read_file` reads it;
    // empty when it has no file, or the file is gone, outside the folder or
    // holds no text that can be taken.
    std::string body_text(const std::filesystem::path& data_dir, const Template& t) const;
    // The placeholders the template holds: its file's, else (no file, or one
    // that cannot be read) its text's, with this tool's fields.
    std::vector<DetectedPlaceholder> detect_placeholders(const std::filesystem::path& data_dir, const Template& t) const;
    // The firm's Word file a merge fills: the template's file when it is an
    // uploaded one, readable, and no draft (or an empty one) is typed over it.
    std::optional<std::string> word_file(const std::filesystem::path& data_dir, const Template& t,
                                         const std::optional<std::string>& draft) const;

private:
    Result<Template> read_row(const db::Row& r) const;
    void delete_file(const std::filesystem::path& data_dir, const std::optional<std::string>& path) const;
    // delete_file once the transaction open on `c` has committed.
    void delete_file_when_kept(db::Connection& c, const std::filesystem::path& data_dir,
                               const std::optional<std::string>& path) const;
    std::string table(std::string_view suffix) const { return cfg_.prefix + std::string(suffix); }
    LibraryConfig<Tool> cfg_;
};

// One document generated from the library's live template of a key, by
// `produce` (the tool's own step: write, archive, file, time), answering its
// two files; none when the library has no template of that key. What a tool
// publishes as its `generate_from_key` (services/published/template_tools.hpp).
template <class Tool, class Produce>
Result<std::optional<published::GeneratedFiles>> generate_from_key(db::Connection& c,
                                                                   const TemplateLibrary<Tool>& library,
                                                                   const std::string& matter_id,
                                                                   const std::string& template_key,
                                                                   const std::string& actor_profile_id,
                                                                   Produce&& produce) {
    TB_TRY(auto t, library.find_by_key(c, template_key));
    if (!t) return std::optional<published::GeneratedFiles>{};
    templates::ToolGenerateInput<Tool> in{matter_id, t->id, std::nullopt, actor_profile_id};
    TB_TRY(auto g, produce(in));
    return std::optional<published::GeneratedFiles>{
        published::GeneratedFiles{g.output_docx_path.value_or(""), g.output_pdf_path.value_or("")}};
}

// The Word file the generation of `generate_from_key` would convert, made by
// `word` (the tool's reading step, which writes nothing) from the same input;
// none when the library has no template of that key. What a tool publishes
// as its `word_from_key`.
template <class Tool, class Word>
Result<std::optional<std::string>> word_from_key(db::Connection& c, const TemplateLibrary<Tool>& library,
                                                 const std::string& matter_id, const std::string& template_key,
                                                 const std::string& actor_profile_id, Word&& word) {
    TB_TRY(auto t, library.find_by_key(c, template_key));
    if (!t) return std::optional<std::string>{};
    templates::ToolGenerateInput<Tool> in{matter_id, t->id, std::nullopt, actor_profile_id};
    TB_TRY(std::string docx, word(in));
    return std::optional<std::string>{std::move(docx)};
}

// The name of a template's Word file in the library's folder: "<id>.docx"
// for a plain id (ASCII letters, digits, "-" and "_", at most 64), which
// every id the library gives is; any other id (one stored by an older build
// from a caller) gets a fresh name of the library's own instead.
std::string template_file_name(std::string_view id);
// Whether `path`, made canonical, lies inside `folder` (canonical too).
bool path_inside(const std::filesystem::path& folder, const std::filesystem::path& path);
// The bytes of a stored template file, read only when `path_inside(folder,
// path)`: any other is refused (Validation "Template file is outside the
// template folder") and never opened.
Result<std::string> read_file_inside(const std::filesystem::path& folder, const std::string& path);

// What a tool publishes as its `prepare_from_key`: the library's live template
// of the key (none: no such template) made by `prepare(in)` on the reader,
// stored by `store(c, prepared)`.
template <class Tool, class Library, class Prepare, class Store>
Result<std::optional<published::PreparedDocument>> prepare_from_key(db::Connection& reader, const Library& library,
                                                                    const std::string& matter_id,
                                                                    const std::string& template_key,
                                                                    const std::string& actor_profile_id,
                                                                    Prepare&& prepare, Store store) {
    TB_TRY(auto t, library.find_by_key(reader, template_key));
    if (!t) return std::optional<published::PreparedDocument>{};
    templates::ToolGenerateInput<Tool> in{matter_id, t->id, std::nullopt, actor_profile_id};
    TB_TRY(auto made, prepare(in));
    published::PreparedDocument out;
    out.files = {made.row.output_docx_path.value_or(""), made.row.output_pdf_path.value_or("")};
    auto held = std::make_shared<decltype(made)>(std::move(made));
    out.store = [held, store](db::Connection& c) -> Result<published::GeneratedFiles> {
        TB_TRY(auto g, store(c, *held));
        return published::GeneratedFiles{g.output_docx_path.value_or(""), g.output_pdf_path.value_or("")};
    };
    return std::optional<published::PreparedDocument>{std::move(out)};
}

// The same as published: `prepare(reader, state, input)` and
// `store(c, state, prepared)` are the tool's two steps, `library()` its
// template library.
template <class Tool, class Library, class PrepareFn, class StoreFn>
published::PrepareFromKey publish_prepare_from_key(const Library& (*library)(), PrepareFn prepare, StoreFn store) {
    return [library, prepare, store](db::Connection& reader, AppState& state, const std::string& matter_id,
                                     const std::string& key, const std::string& actor) {
        return prepare_from_key<Tool>(
            reader, library(), matter_id, key, actor,
            [&](const templates::ToolGenerateInput<Tool>& in) { return prepare(reader, state, in); },
            [&state, store](db::Connection& c, const auto& made) { return store(c, state, made); });
    };
}

// What a tool with a template library publishes as its template tool
// (services/published/template_tools.hpp): the firm's own Word file in place
// of the live template of a key; one document from that template, made by
// `produce(c, state, input)`; and the same in two steps, `prepare` on a
// reader and `store` under the writer (`publish_prepare_from_key`).
template <class Tool, class ProduceFn, class PrepareFn, class StoreFn>
published::TemplateTool publish_template_tool(const TemplateLibrary<Tool>& (*library)(), ProduceFn produce,
                                              PrepareFn prepare, StoreFn store) {
    return {
        .replace_with_firm_file =
            [library](db::Connection& c, const std::filesystem::path& data_dir, const std::string& key,
                      const std::string& docx) { return library().replace_by_key(c, data_dir, key, docx); },
        .generate_from_key =
            [library, produce](db::Connection& c, AppState& state, const std::string& matter_id,
                               const std::string& key, const std::string& actor) {
                return generate_from_key(c, library(), matter_id, key, actor,
                                         [&](const templates::ToolGenerateInput<Tool>& in) {
                                             return produce(c, state, in);
                                         });
            },
        .prepare_from_key = publish_prepare_from_key<Tool>(library, prepare, store),
    };
}

}  // namespace tb::tool_templates
