#pragma once
// The template library's operations. Include only in the one .cpp of a tool
// that instantiates TemplateLibrary for its traits.
#include <algorithm>
#include <fstream>
#include <set>

#include "base/file_names.hpp"
#include "base/text_checks.hpp"
#include "db/app_meta.hpp"
#include "db/row_readers.hpp"
#include "db/taken_values.hpp"
#include "json/read_as.hpp"
#include "json/siphash.hpp"
#include "json/stored_enum.hpp"
#include "records/matter/detected_column.hpp"
#include "records/templates/library_records.hpp"
#include "services/docgen/docx_fill.hpp"
#include "services/docgen/scanned_files.hpp"
#include "services/tool_templates/template_library.hpp"
#include "services/tool_templates/template_table.hpp"

namespace tb::tool_templates {

namespace detail {

// Binds values to ?1, ?2, ... of a statement one at a time, so the columns a
// tool's table has can vary.
struct Binder {
    db::Statement& s;
    int next = 1;
    template <class T>
    Result<void> operator()(const T& v) {
        return s.bind_at(next++, v);
    }
};

// The content columns, from `template_key` to the letterhead, in the order
// both the insert and the update name them.
template <class Tool>
Result<void> bind_content(Binder& b, const templates::ToolTemplate<Tool>& t) {
    TB_TRY_VOID(b(t.template_key));
    TB_TRY_VOID(b(json::enum_name(t.category)));
    if constexpr (!Tool::kind_key.empty()) TB_TRY_VOID(b(json::enum_name(t.kind)));
    TB_TRY_VOID(b(t.title));
    TB_TRY_VOID(b(json::enum_name(t.source_type)));
    TB_TRY_VOID(b(t.body_template));
    TB_TRY_VOID(b(t.file_path));
    TB_TRY_VOID(b(t.file_hash));
    TB_TRY_VOID(b(json::to_text(t.placeholder_map)));
    TB_TRY_VOID(b(json::to_text(t.detected_placeholders)));
    TB_TRY_VOID(b(json::to_text(t.matter_types)));
    if constexpr (Tool::customisable)
        TB_TRY_VOID(b(t.letterhead_override_json.empty() ? std::string("{}") : t.letterhead_override_json));
    return {};
}

template <class Tool>
std::string file_hash_text(const LibraryConfig<Tool>& cfg, std::string_view bytes) {
    const auto digest = json::template_file_hash(bytes);
    return cfg.file_hash_text ? cfg.file_hash_text(digest) : json::hash_hex(digest);
}

inline std::string normalised_time(const std::string& stored) {
    return json::format_date_time(db::stored_utc(stored));
}

}  // namespace detail

template <class Tool>
std::filesystem::path TemplateLibrary<Tool>::folder(const std::filesystem::path& data_dir) const {
    return data_dir / "templates" / cfg_.folder;
}

template <class Tool>
Result<typename TemplateLibrary<Tool>::Template> TemplateLibrary<Tool>::read_row(const db::Row& r) const {
    Template t;
    int i = 0;
    TB_TRY(t.id, db::col_text(r, i++));
    TB_TRY(t.template_key, db::col_text(r, i++));
    // A stored category the tool does not know is the tool's general one
    // (general practice, general leasehold...), not whichever comes first;
    // one stored as no text (a blob, bytes that are no UTF-8) knows none
    // either, and so with the kind and the source.
    TB_TRY(std::string_view category, db::col_text_view_or(r, i++, ""));
    t.category = json::stored_enum<Category>(category, templates::default_category_of<Tool>());
    if constexpr (!Tool::kind_key.empty()) {
        TB_TRY(std::string_view kind, db::col_text_view_or(r, i++, ""));
        t.kind = json::stored_enum<typename Tool::Kind>(kind);
    }
    TB_TRY(t.title, db::col_text(r, i++));
    TB_TRY(std::string_view source, db::col_text_view_or(r, i++, ""));
    t.source_type = source == "uploaded_docx"   ? templates::TemplateSourceType::uploaded_docx
                    : source == "builtin_docx" ? templates::TemplateSourceType::builtin_docx
                                               : templates::TemplateSourceType::builtin_text;
    TB_TRY(t.body_template, db::col_text(r, i++));
    // An optional text holding no text at all reads as none, for the same
    // reason as the JSON cells below.
    TB_TRY(t.file_path, db::col_opt_text_or_none(r, i++));
    TB_TRY(t.file_hash, db::col_opt_text_or_none(r, i++));
    // The JSON cells, the letterhead's text among them, read as empty when
    // they do not read, whatever is stored in them: one damaged template
    // never stops the library loading.
    TB_TRY(std::string_view map, db::col_text_view_or(r, i++, "{}"));
    t.placeholder_map = json::from_text_or_empty<PlaceholderMap>(map);
    TB_TRY(std::string_view detected, db::col_text_view_or(r, i++, "[]"));
    t.detected_placeholders = matter::detected_placeholders_from_column(detected);
    TB_TRY(std::string_view types, db::col_text_view_or(r, i++, "[]"));
    t.matter_types = json::from_text_or_empty<std::vector<std::string>>(types);
    if constexpr (Tool::customisable) {
        TB_TRY(std::string_view letterhead, db::col_text_view_or(r, i++, "{}"));
        t.letterhead_override_json.assign(letterhead);
    }
    TB_TRY(t.is_system, db::col_flag(r, i++));
    TB_TRY(t.is_active, db::col_flag(r, i++));
    TB_TRY(t.version_number, db::col_nearest_int32(r, i++));
    TB_TRY(t.parent_template_id, db::col_opt_text_or_none(r, i++));
    TB_TRY(t.sort_order, db::col_nearest_int32(r, i++));
    TB_TRY(t.usage_count, db::col_nearest_int32(r, i++));
    TB_TRY(std::string created, db::col_text(r, i++));
    TB_TRY(std::string updated, db::col_text(r, i++));
    t.created_at = detail::normalised_time(created);
    t.updated_at = detail::normalised_time(updated);
    t.is_favourite = false;
    if (cfg_.on_read) cfg_.on_read(t);
    return t;
}

namespace detail {
// The columns the kit declares for the tool's table (template_table.hpp),
// in the order read_row reads them and insert binds them.
template <class Tool>
std::string template_columns() {
    return template_record_columns(Tool::kind_key, Tool::customisable);
}
}  // namespace detail

template <class Tool>
Result<std::vector<typename TemplateLibrary<Tool>::Template>> TemplateLibrary<Tool>::list_active(
    db::Connection& c, const std::optional<std::string>& profile_id) const {
    std::set<std::string> favourites;
    if (profile_id) {
        TB_TRY_VOID(c.query("SELECT template_id FROM " + table("_template_favourites") + " WHERE profile_id = ?1",
                            [&](const db::Row& r) { favourites.insert(r.text(0)); }, *profile_id));
    }
    TB_TRY(auto list, db::read_rows<Template>(
                          c,
                          "SELECT " + detail::template_columns<Tool>() + " FROM " + table("_templates") +
                              " WHERE deleted_at IS NULL AND " +
                              (cfg_.lists_every_non_zero_active ? "is_active <> 0" : "is_active = 1") +
                              (cfg_.list_condition.empty() ? std::string() : " AND (" + cfg_.list_condition + ")") +
                              " ORDER BY sort_order, title",
                          [&](const db::Row& r) { return read_row(r); }));
    for (auto& t : list) t.is_favourite = favourites.count(t.id) > 0;
    return list;
}

template <class Tool>
Result<typename TemplateLibrary<Tool>::Template> TemplateLibrary<Tool>::get(db::Connection& c,
                                                                            const std::string& id) const {
    return db::read_found<Template>(c, "Template",
                                    "SELECT " + detail::template_columns<Tool>() + " FROM " + table("_templates") +
                                        " WHERE id = ?1 AND deleted_at IS NULL",
                                    [&](const db::Row& r) { return read_row(r); }, id);
}

template <class Tool>
Result<void> TemplateLibrary<Tool>::insert(db::Connection& c, const Template& t, const std::string& now) const {
    const std::string cols = detail::template_columns<Tool>();
    std::string marks;
    const auto n = static_cast<std::size_t>(std::count(cols.begin(), cols.end(), ',')) + 1;
    for (std::size_t i = 1; i <= n; ++i) marks += (i > 1 ? ", ?" : "?") + std::to_string(i);
    TB_TRY(db::Statement s, c.prepare("INSERT INTO " + table("_templates") + " (" + cols + ") VALUES (" + marks + ")"));
    detail::Binder b{s};
    TB_TRY_VOID(b(t.id));
    TB_TRY_VOID(detail::bind_content(b, t));
    TB_TRY_VOID(b(t.is_system ? 1 : 0));
    TB_TRY_VOID(b(t.is_active ? 1 : 0));
    TB_TRY_VOID(b(t.version_number));
    TB_TRY_VOID(b(t.parent_template_id));
    TB_TRY_VOID(b(t.sort_order));
    TB_TRY_VOID(b(t.usage_count));
    TB_TRY_VOID(b(now));
    TB_TRY_VOID(b(now));
    TB_TRY_VOID(s.step());
    return {};
}

template <class Tool>
Result<typename TemplateLibrary<Tool>::Template> TemplateLibrary<Tool>::store(db::Connection& c, Template t) const {
    if (t.id.empty()) t.id = db::new_uuid_v4();
    const std::string now = db::now_rfc3339();
    TB_TRY(std::optional<bool> stored_system,
           db::read_single_opt(c, "SELECT is_system FROM " + table("_templates") + " WHERE id = ?1", db::col_flag, t.id));
    const bool exists = stored_system.has_value();
    // A built-in template's key names one live built-in only (the library's
    // index keeps it so): a clash is refused in words.
    if (exists ? *stored_system : t.is_system) {
        const std::string table_name = table("_templates");
        const db::UniqueColumn key{table_name, "template_key", "deleted_at IS NULL AND is_system = 1", "Template key",
                                   "built-in template"};
        TB_TRY_VOID(db::refuse_taken(c, key, t.template_key, t.id));
    }
    if (!exists) {
        TB_TRY_VOID(insert(c, t, now));
        return get(c, t.id);
    }
    std::string sets = "template_key = ?1, category = ?2, ";
    int next = 3;
    auto mark = [&](const char* col) { sets += std::string(col) + " = ?" + std::to_string(next++) + ", "; };
    if constexpr (!Tool::kind_key.empty()) mark(std::string(Tool::kind_key).c_str());
    for (const char* col : {"title", "source_type", "body_template", "file_path", "file_hash", "placeholder_map_json",
                            "detected_placeholders_json", "matter_types_json"})
        mark(col);
    if constexpr (Tool::customisable) mark("letterhead_override_json");
    for (const char* col : {"is_active", "version_number", "sort_order"}) mark(col);
    sets += "updated_at = ?" + std::to_string(next++);
    TB_TRY(db::Statement s, c.prepare("UPDATE " + table("_templates") + " SET " + sets + " WHERE id = ?" +
                                      std::to_string(next)));
    detail::Binder b{s};
    TB_TRY_VOID(detail::bind_content(b, t));
    TB_TRY_VOID(b(t.is_active ? 1 : 0));
    TB_TRY_VOID(b(t.version_number));
    TB_TRY_VOID(b(t.sort_order));
    TB_TRY_VOID(b(now));
    TB_TRY_VOID(b(t.id));
    TB_TRY_VOID(s.step());
    return get(c, t.id);
}

template <class Tool>
Result<typename TemplateLibrary<Tool>::Template> TemplateLibrary<Tool>::upsert(db::Connection& c, Template t) const {
    t.file_path.reset();
    t.file_hash.reset();
    TB_TRY_VOID(text::check_required_text("Title", t.title));
    TB_TRY_VOID(text::check_title_text("Title", t.title));
    TB_TRY_VOID(text::check_id_text("Template key", t.template_key));
    if (!t.id.empty()) {
        struct StoredFile {
            std::optional<std::string> path, hash;
            bool deleted = false;
        };
        auto read = [](const db::Row& r) -> Result<StoredFile> {
            StoredFile f;
            TB_TRY(f.path, db::col_opt_text(r, 0));
            TB_TRY(f.hash, db::col_opt_text(r, 1));
            TB_TRY(f.deleted, db::col_flag(r, 2));
            return f;
        };
        TB_TRY(auto stored,
               db::read_optional<StoredFile>(c,
                                             "SELECT file_path, file_hash, deleted_at IS NOT NULL FROM " +
                                                 table("_templates") + " WHERE id = ?1",
                                             read, t.id));
        // A template in the bin is not the caller's to edit: it is refused
        // before anything is written, in the words a read of it answers, so
        // no refused save leaves the binned row (and its sync mark) changed.
        if (stored && stored->deleted) return db::not_found("Template");
        if (stored) {
            t.file_path = std::move(stored->path);
            t.file_hash = std::move(stored->hash);
        } else {
            // A new template is known by the library's own id: the caller's
            // would later name its Word file ("../../x" among them).
            t.id = db::new_uuid_v4();
        }
    }
    return store(c, std::move(t));
}

template <class Tool>
Result<void> TemplateLibrary<Tool>::remove(db::Connection& c, const std::string& id) const {
    TB_TRY(Template t, get(c, id));
    if (t.is_system) return AppError::validation("Cannot delete system templates");
    TB_TRY_VOID(c.execute("UPDATE " + table("_templates") + " SET deleted_at = ?1 WHERE id = ?2", db::now_rfc3339(), id));
    return {};
}

template <class Tool>
Result<bool> TemplateLibrary<Tool>::toggle_favourite(db::Connection& c, const std::string& profile_id,
                                                     const std::string& template_id) const {
    const std::string fav = table("_template_favourites");
    TB_TRY(bool exists, db::read_single(c, "SELECT COUNT(*) > 0 FROM " + fav + " WHERE profile_id = ?1 AND template_id = ?2",
                                        db::col_flag, profile_id, template_id));
    if (exists) {
        TB_TRY_VOID(c.execute("DELETE FROM " + fav + " WHERE profile_id = ?1 AND template_id = ?2", profile_id, template_id));
        return false;
    }
    // A favourite names a template row: one that is not there is refused in
    // words before the row would break its reference. A template in the bin
    // is still a row, so it can be marked (the list shows live ones only).
    TB_TRY(bool row, db::read_single(c, "SELECT COUNT(*) > 0 FROM " + table("_templates") + " WHERE id = ?1",
                                     db::col_flag, template_id));
    if (!row) return db::not_found("Template");
    TB_TRY_VOID(c.execute("INSERT INTO " + fav + " (profile_id, template_id, created_at) VALUES (?1, ?2, ?3)", profile_id,
                          template_id, db::now_rfc3339()));
    return true;
}

template <class Tool>
void TemplateLibrary<Tool>::delete_file(const std::filesystem::path& data_dir,
                                        const std::optional<std::string>& path) const {
    if (!path || path->empty()) return;
    // Only a file the library itself wrote is removed: a stored path that
    // points anywhere else (hand-edited, or from an older build) is left alone.
    if (!path_inside(folder(data_dir), *path)) return;
    std::error_code ec;
    std::filesystem::remove(*path, ec);
}

template <class Tool>
void TemplateLibrary<Tool>::delete_file_when_kept(db::Connection& c, const std::filesystem::path& data_dir,
                                                  const std::optional<std::string>& path) const {
    // The firm's Word file goes only with the row that stops naming it: a
    // save that fails or is rolled back leaves the template and its file as
    // they were, never a template whose file is gone.
    c.after_commit([this, data_dir, path] { delete_file(data_dir, path); });
}

template <class Tool>
Result<std::string> TemplateLibrary<Tool>::read_file(const std::filesystem::path& data_dir,
                                                     const std::string& path) const {
    return read_file_inside(folder(data_dir), path);
}

template <class Tool>
std::string TemplateLibrary<Tool>::body_text(const std::filesystem::path& data_dir, const Template& t) const {
    if (t.source_type != templates::TemplateSourceType::uploaded_docx) return t.body_template;
    if (!t.file_path) return {};
    auto bytes = read_file(data_dir, *t.file_path);
    if (!bytes.ok()) return {};
    auto text = docgen::extract_docx_text(bytes.value());
    return text.ok() ? text.value() : std::string();
}

template <class Tool>
std::vector<DetectedPlaceholder> TemplateLibrary<Tool>::detect_placeholders(const std::filesystem::path& data_dir,
                                                                            const Template& t) const {
    if (t.file_path && !t.file_path->empty())
        if (auto bytes = read_file(data_dir, *t.file_path); bytes.ok())
            return docgen::detect_file_placeholders(bytes.value(), cfg_.map_field);
    return docgen::detect_text_placeholders(t.body_template, cfg_.map_field);
}

template <class Tool>
std::optional<std::string> TemplateLibrary<Tool>::word_file(const std::filesystem::path& data_dir, const Template& t,
                                                            const std::optional<std::string>& draft) const {
    if (t.source_type != templates::TemplateSourceType::uploaded_docx || !t.file_path || t.file_path->empty() ||
        (draft && !draft->empty()))
        return std::nullopt;
    auto bytes = read_file(data_dir, *t.file_path);
    if (!bytes.ok()) return std::nullopt;
    return std::move(bytes).value();
}

template <class Tool>
Result<typename TemplateLibrary<Tool>::Template> TemplateLibrary<Tool>::update_body(
    db::Connection& c, const std::filesystem::path& data_dir, const std::string& id, const std::string& body) const {
    TB_TRY(Template t, get(c, id));
    if (t.source_type == templates::TemplateSourceType::uploaded_docx)
        return AppError::validation("This template uses a firm DOCX file. Restore default or replace the DOCX.");
    TB_TRY_VOID(ensure_default_version(c, id));
    const std::optional<std::string> old_file = t.file_path;
    t.source_type = templates::TemplateSourceType::builtin_text;
    t.body_template = body;
    t.file_path.reset();
    t.file_hash.reset();
    t.detected_placeholders = docgen::detect_text_placeholders(body, cfg_.map_field);
    t.placeholder_map = docgen::build_placeholder_map(t.detected_placeholders, cfg_.map_field);
    t.version_number += 1;
    TB_TRY(Template stored, store(c, std::move(t)));
    delete_file_when_kept(c, data_dir, old_file);
    return stored;
}

template <class Tool>
Result<typename TemplateLibrary<Tool>::Template> TemplateLibrary<Tool>::restore_default(
    db::Connection& c, const std::filesystem::path& data_dir, const std::string& id) const {
    TB_TRY(Template t, get(c, id));
    if (!t.is_system) return AppError::validation("Only built-in templates can be restored");
    std::optional<Template> fresh = cfg_.builtin(t.template_key);
    if (!fresh) return AppError::validation(cfg_.no_builtin_message + t.template_key);
    fresh->id = t.id;
    fresh->sort_order = t.sort_order;
    fresh->usage_count = t.usage_count;
    fresh->created_at = t.created_at;
    fresh->version_number = t.version_number + 1;
    fresh->detected_placeholders = docgen::detect_text_placeholders(fresh->body_template, cfg_.map_field);
    fresh->placeholder_map.clear();
    TB_TRY(Template stored, store(c, std::move(*fresh)));
    delete_file_when_kept(c, data_dir, t.file_path);
    return stored;
}

template <class Tool>
Result<TemplateVersion> TemplateLibrary<Tool>::save_version(db::Connection& c, const std::string& id,
                                                            const std::string& label) const {
    TB_TRY_VOID(text::check_title_text("Label", label));
    TB_TRY(Template t, get(c, id));
    TemplateVersion v{db::new_uuid_v4(), t.id, t.version_number, label, json::to_text(t), {}};
    const std::string now = db::now_rfc3339();
    v.created_at = db::stored_utc(now);
    TB_TRY_VOID(c.execute("INSERT INTO " + table("_template_versions") +
                              " (id, template_id, version_number, label, snapshot_json, created_at) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                          v.id, v.template_id, v.version_number, v.label, v.snapshot_json, now));
    return v;
}

template <class Tool>
Result<void> TemplateLibrary<Tool>::ensure_default_version(db::Connection& c, const std::string& id) const {
    TB_TRY(bool has, db::read_single(c, "SELECT COUNT(*) > 0 FROM " + table("_template_versions") +
                                            " WHERE template_id = ?1 AND label = ?2",
                                     db::col_flag, id, std::string(templates::kDefaultVersionLabel)));
    if (!has) TB_TRY_VOID(save_version(c, id, templates::kDefaultVersionLabel));
    return {};
}

template <class Tool>
Result<std::vector<TemplateVersion>> TemplateLibrary<Tool>::list_versions(db::Connection& c,
                                                                          const std::string& id) const {
    return db::read_rows<TemplateVersion>(
        c,
        "SELECT id, template_id, version_number, label, snapshot_json, created_at FROM " + table("_template_versions") +
            " WHERE template_id = ?1 ORDER BY created_at DESC",
        [](const db::Row& r) -> Result<TemplateVersion> {
            TemplateVersion v;
            TB_TRY(v.id, db::col_text(r, 0));
            TB_TRY(v.template_id, db::col_text(r, 1));
            TB_TRY(v.version_number, db::col_nearest_int32(r, 2));
            TB_TRY(v.label, db::col_text(r, 3));
            TB_TRY(v.snapshot_json, db::col_text(r, 4));
            TB_TRY(std::string created, db::col_text(r, 5));
            v.created_at = db::stored_utc(created);
            return v;
        },
        id);
}

namespace detail {
// Writes a template's Word file at `path`, which must lie in the library's
// folder; written whole or not at all.
inline Result<std::filesystem::path> write_template_file(const std::filesystem::path& folder,
                                                         const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return AppError::io(ec.message());
    if (!path_inside(folder, path)) return AppError::validation("Template file is outside the template folder");
    TB_TRY_VOID(files::write_file_replacing(path, bytes));
    return path;
}
// A template whose id makes no file name keeps the file its row names only
// when that file is one the library named for it: a name of the library's
// own (a UUID) that no other row, in the bin or not, names or is named by.
// A row that arrived by sync or a hand edit may point at another template's
// file or at a file the library never wrote; writing there would overwrite
// it, so the replacement is refused before anything is written.
template <class T>
Result<void> check_stored_file_is_own(db::Connection& c, const std::filesystem::path& folder,
                                      const std::string& table, const T& t) {
    const std::filesystem::path stored(*t.file_path);
    const std::string name = stored.filename().string();
    bool library_named = name.size() == 41 && name.ends_with(".docx");
    for (std::size_t i = 0; library_named && i < 36; ++i) {
        const char ch = name[i];
        library_named = (i == 8 || i == 13 || i == 18 || i == 23) ? ch == '-'
                                                                  : (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f');
    }
    const std::string refused =
        "This template's record names a Word file that is not its own (another template's, or one the library "
        "did not write); the file was not replaced";
    if (!library_named) return AppError::validation(refused);
    struct Other {
        std::string id;
        std::optional<std::string> path;
    };
    TB_TRY(auto others, db::read_rows<Other>(
                            c, "SELECT id, file_path FROM " + table + " WHERE id <> ?1",
                            [](const db::Row& r) -> Result<Other> {
                                Other o;
                                TB_TRY(o.id, db::col_text(r, 0));
                                TB_TRY(o.path, db::col_opt_text(r, 1));
                                return o;
                            },
                            t.id));
    std::error_code ec;
    const auto mine = std::filesystem::weakly_canonical(stored, ec);
    if (ec) return AppError::validation(refused);
    auto same = [&](const std::filesystem::path& p) {
        std::error_code e;
        const auto full = std::filesystem::weakly_canonical(p, e);
        return !e && full == mine;
    };
    for (const auto& o : others)
        if ((o.path && !o.path->empty() && same(*o.path)) || same(folder / (o.id + ".docx")))
            return AppError::validation(refused);
    return {};
}
}  // namespace detail

template <class Tool>
Result<WordUpload> TemplateLibrary<Tool>::read_upload(std::string_view content_base64,
                                                      const std::filesystem::path& data_dir) const {
    TB_TRY(std::string bytes, docgen::decode_word_upload(content_base64));
    auto detected = docgen::detect_file_placeholders(bytes, cfg_.map_field);
    auto ahead = std::make_shared<files::PreparedWrites>();
    ahead->prepare(folder(data_dir), bytes);
    return WordUpload{std::move(bytes), std::move(detected), std::move(ahead)};
}

template <class Tool>
Result<UploadOutcome<Tool>> TemplateLibrary<Tool>::upload(db::Connection& c, const std::filesystem::path& data_dir,
                                                          const WordUpload& file, const std::string& title,
                                                          Category category) const {
    TB_TRY_VOID(text::check_title_text("Title", title));
    std::optional<files::UsePreparedWrites> written_ahead;
    if (file.ahead) written_ahead.emplace(*file.ahead);
    Template t;
    t.id = db::new_uuid_v4();
    TB_TRY(std::filesystem::path path,
           detail::write_template_file(folder(data_dir), folder(data_dir) / template_file_name(t.id), file.bytes));
    t.template_key = "uploaded_" + t.id.substr(0, 8);
    t.category = category;
    t.title = title;
    t.source_type = templates::TemplateSourceType::uploaded_docx;
    t.file_path = path.string();
    t.file_hash = detail::file_hash_text(cfg_, file.bytes);
    t.detected_placeholders = file.detected;
    t.is_system = false;
    t.is_active = true;
    t.version_number = 1;
    t.sort_order = 999;
    t.usage_count = 0;
    auto stored = [&]() -> Result<Template> {
        TB_TRY_VOID(insert(c, t, db::now_rfc3339()));
        return get(c, t.id);
    }();
    if (!stored.ok()) {
        // No row names the file: it would only be found later as a stray.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return std::move(stored).error();
    }
    return UploadOutcome<Tool>{std::move(stored).value(), file.detected};
}

template <class Tool>
Result<UploadOutcome<Tool>> TemplateLibrary<Tool>::replace(db::Connection& c, const std::filesystem::path& data_dir,
                                                           const std::string& id, const WordUpload& file) const {
    TB_TRY(Template t, get(c, id));
    TB_TRY_VOID(ensure_default_version(c, id));
    // The file is the one named after the template. A stored path is a row's
    // (synced, imported, edited by hand) and may name another template's
    // file, which a replacement must not write over; a file of another name
    // is left where it is. Only a template whose id makes no file name (its
    // file got a name of the library's own) keeps the file it has.
    // What the target held until now is kept so that a replacement whose row
    // cannot be stored leaves the folder as it found it.
    const std::string own_name = template_file_name(t.id);
    const bool named_by_id = own_name == t.id + ".docx";
    const bool keeps_stored = !named_by_id && t.file_path && path_inside(folder(data_dir), *t.file_path);
    if (keeps_stored) TB_TRY_VOID(detail::check_stored_file_is_own(c, folder(data_dir), table("_templates"), t));
    const std::filesystem::path target = keeps_stored ? std::filesystem::path(*t.file_path) : folder(data_dir) / own_name;
    std::optional<std::string> previous;
    std::optional<files::UsePreparedWrites> written_ahead;
    if (file.ahead) written_ahead.emplace(*file.ahead);
    if (std::ifstream in(target, std::ios::binary); in)
        previous.emplace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TB_TRY(std::filesystem::path path, detail::write_template_file(folder(data_dir), target, file.bytes));
    auto undo = [&] {
        std::error_code ec;
        if (previous) (void)detail::write_template_file(folder(data_dir), target, *previous);
        else std::filesystem::remove(path, ec);
    };
    t.source_type = templates::TemplateSourceType::uploaded_docx;
    t.body_template.clear();
    t.file_path = path.string();
    t.file_hash = detail::file_hash_text(cfg_, file.bytes);
    t.detected_placeholders = file.detected;
    t.placeholder_map = docgen::build_placeholder_map(file.detected, cfg_.map_field);
    t.version_number += 1;
    auto stored = store(c, std::move(t));
    if (!stored.ok()) {
        undo();
        return std::move(stored).error();
    }
    return UploadOutcome<Tool>{std::move(stored).value(), file.detected};
}

template <class Tool>
Result<std::optional<typename TemplateLibrary<Tool>::Template>> TemplateLibrary<Tool>::find_by_key(
    db::Connection& c, const std::string& template_key) const {
    TB_TRY(auto id, c.scalar_text("SELECT id FROM " + table("_templates") +
                                      " WHERE template_key = ?1 AND deleted_at IS NULL ORDER BY sort_order, id LIMIT 1",
                                  template_key));
    if (!id) return std::optional<Template>{};
    TB_TRY(Template t, get(c, *id));
    return std::optional<Template>{std::move(t)};
}

template <class Tool>
Result<std::optional<published::TemplateMirror>> TemplateLibrary<Tool>::replace_by_key(
    db::Connection& c, const std::filesystem::path& data_dir, const std::string& template_key,
    const std::string& docx) const {
    TB_TRY(auto found, find_by_key(c, template_key));
    if (!found) return std::optional<published::TemplateMirror>{};
    WordUpload file;
    if (const auto* ahead = docgen::scanned_ahead(docx)) {
        file = WordUpload{docx, docgen::map_scanned(ahead->found, cfg_.map_field)};
    } else {
        TB_TRY_VOID(docgen::check_word_package(docx));
        file = WordUpload{docx, docgen::detect_file_placeholders(docx, cfg_.map_field)};
    }
    TB_TRY(auto up, replace(c, data_dir, found->id, file));
    const Template& t = up.template_;
    published::TemplateMirror m;
    m.id = t.id;
    m.file_path = t.file_path.value_or("");
    m.source_type = std::string(json::enum_name(t.source_type));
    m.detected_placeholders_json = json::to_text(t.detected_placeholders);
    m.placeholder_map_json = json::to_text(t.placeholder_map);
    m.version_number = t.version_number;
    m.created_at = t.created_at;
    m.updated_at = t.updated_at;
    return std::optional<published::TemplateMirror>{std::move(m)};
}

}  // namespace tb::tool_templates
