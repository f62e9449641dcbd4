/*
 * Points the paths and document links of arriving rows at the copies held here, and gathers the
 * documents and files that rows name. place_row changes one row in place and hands its JSON
 * columns to place_nested; both settle document links first, since the file name found there helps
 * path_here choose a path. documents_here fills the two maps keyed by file name and leaves the
 * folder and by_path of its result empty. documents_named walks rows in memory, while
 * files_named_by_work asks the tables of each registered work.
 */
#include "services/matter_travel/documents.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "records/matter/matter_work.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "services/matter_travel/rows.hpp"
#include "services/matter_travel/schema.hpp"

namespace tb::travel {

namespace {

// The last part of a stored path, whichever separator it was written with.
std::string stored_file_name(const std::string& path) {
    // Both separators count on every platform: "C:\\cases\\a.pdf" and "/srv/cases/a.pdf" both give
    // "a.pdf". A path that ends in a separator gives an empty name.
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A stored path as it reads here: the matter's document of that name (or
// the one the row names), else where the file would be in the matter's
// folder here, so that the tool finds it missing.
std::string path_here(const std::string& stored, const PlacedDocuments& documents,
                      const std::optional<std::string>& document_name) {
    // The exact stored path is tried first, because a file carried under a name of its own could
    // otherwise be taken for a document that shares its last part. The name from the row's link
    // comes next, and the path's own last part after that.
    if (stored.empty()) return stored;
    if (auto carried = documents.by_path.find(stored); carried != documents.by_path.end()) return carried->second;
    if (document_name)
        if (auto placed = documents.paths.find(*document_name); placed != documents.paths.end()) return placed->second;
    const std::string name = stored_file_name(stored);
    if (auto placed = documents.paths.find(name); placed != documents.paths.end()) return placed->second;
    // Joining a name to an empty folder would make a relative path, so the stored text is kept.
    if (documents.folder.empty()) return stored;
    const std::filesystem::path folder(documents.folder);
    if (files::path_is_inside(folder, stored)) return stored;
    // Only a name that plain_file_name gives back unchanged is joined to the folder; one it alters
    // or rejects becomes the fixed name.
    auto plain = files::plain_file_name(name);
    return files::path_text(folder / (plain && *plain == name ? name : std::string("missing-file")));
}

// The object's links to the matter's documents, pointed at the document of
// that name here; answers the name of the document it names.
std::optional<std::string> place_document_links(Json& object, const matter::MatterWorkDocument& doc,
                                                const PlacedDocuments& documents) {
    // With "d1" standing for "a.pdf" in document_names and "a.pdf" having the id "d9" here, a link
    // "d1" becomes "d9" and "a.pdf" is returned. When several links match, the last one visited
    // gives the name.
    std::optional<std::string> named;
    for (auto& [key, value] : object.items())
        if (is_document_column(key) && value.is_string())
            if (auto file = doc.document_names.find(value.get<std::string>()); file != doc.document_names.end()) {
                named = file->second;
                // Without a document of that name here the link keeps its old id, but the name is
                // still returned.
                if (auto here = documents.ids.find(file->second); here != documents.ids.end()) value = here->second;
            }
    return named;
}

// Within a stored JSON document (a bundle's sections and items), the paths
// and the links to the matter's documents take their places here too; the
// ids of the document's own entries are its own and stay.
void place_nested(Json& v, const matter::MatterWorkDocument& doc, const PlacedDocuments& documents) {
    // Strings directly in an array have no key to judge them by, so they stay as they are; only
    // objects and arrays inside it are entered.
    if (v.is_array()) {
        for (auto& e : v) place_nested(e, doc, documents);
        return;
    }
    if (!v.is_object()) return;
    // The name holds for this object's own paths only; each nested object finds its own from its
    // own links.
    const std::optional<std::string> named = place_document_links(v, doc, documents);
    for (auto& [key, value] : v.items()) {
        if (value.is_string() && is_path_column(key)) value = path_here(value.get<std::string>(), documents, named);
        else if (value.is_structured()) place_nested(value, doc, documents);
    }
}

}  // namespace

// emplace keeps the first entry for a file name, so of two current documents with one name the
// lower rowid wins, and the path and the id come from that same row.
Result<PlacedDocuments> documents_here(db::Connection& c, const std::string& matter_id) {
    PlacedDocuments out;
    TB_TRY_VOID(c.query("SELECT file_name, file_path, id FROM matter_files WHERE matter_id = ?1 AND deleted_at IS NULL "
                        "AND is_current = 1 ORDER BY rowid",
                        [&](const db::Row& r) {
                            out.paths.emplace(r.text(0), r.text(1));
                            out.ids.emplace(r.text(0), r.text(2));
                        },
                        matter_id));
    return out;
}

// The data folder is the database file's.
std::string files_folder_here(db::Connection& c, const std::string& matter_id) {
    // SQLite gives no file name for an in-memory or temporary database, and the folder is then
    // empty.
    const char* file = sqlite3_db_filename(c.raw(), "main");
    if (!file || !*file) return {};
    return files::path_text(repo::matter_files_dir(std::filesystem::path(file).parent_path(), matter_id));
}

// Ids are returned as the rows hold them, sorted and each once, because they pass through a set.
std::vector<std::string> documents_named(const std::map<std::string, std::vector<Json>>& tables) {
    std::set<std::string> named;
    std::function<void(const Json&)> walk = [&](const Json& v) {
        if (v.is_array())
            for (const auto& e : v) walk(e);
        if (!v.is_object()) return;
        for (const auto& [key, value] : v.items()) {
            if (is_document_column(key) && value.is_string()) named.insert(value.get<std::string>());
            else if (value.is_structured()) walk(value);
        }
    };
    for (const auto& [table, rows] : tables)
        for (const auto& row : rows)
            for (const auto& [key, value] : row.items()) {
                if (!value.is_string()) continue;
                // A link column holds the id itself. JSON text is parsed without throwing; text
                // that does not parse gives a discarded value, neither array nor object, which
                // walk passes over.
                if (is_document_column(key)) named.insert(value.get<std::string>());
                else if (ends_with(key, "_json")) walk(Json::parse(value.get<std::string>(), nullptr, false));
            }
    return std::vector<std::string>(named.begin(), named.end());
}

void place_row(Json& row, const matter::MatterWorkDocument& doc, const PlacedDocuments& documents,
               const std::map<std::string, std::string>& new_ids) {
    // This has to run before the loop, which uses the returned name for the row's path columns.
    const std::optional<std::string> named = place_document_links(row, doc, documents);
    for (auto& [key, value] : row.items()) {
        // Document links are already settled; looking them up again in new_ids could replace the
        // id just written.
        if (!value.is_string() || is_document_column(key)) continue;
        if (is_key_column(key)) {
            if (auto moved = new_ids.find(value.get<std::string>()); moved != new_ids.end()) value = moved->second;
        } else if (is_path_column(key)) {
            value = path_here(value.get<std::string>(), documents, named);
        } else if (is_json_column(key)) {
            // Text that does not parse, or holds a bare string or number, is left as stored.
            Json nested = Json::parse(value.get<std::string>(), nullptr, false);
            if (!nested.is_structured()) continue;
            // A list of ids (an invoice's time entries) follows the rows it names.
            if (ends_with(key, "_ids_json") && nested.is_array()) {
                // With "t1" mapped to "n1", the list ["t1","t2"] becomes ["n1","t2"]. The text is
                // written back only if an id moved, so an untouched list keeps its stored
                // formatting.
                bool moved_any = false;
                for (auto& e : nested)
                    if (e.is_string())
                        if (auto moved = new_ids.find(e.get<std::string>()); moved != new_ids.end()) {
                            e = moved->second;
                            moved_any = true;
                        }
                if (moved_any) value = nested.dump(-1, ' ', false, Json::error_handler_t::replace);
                continue;
            }
            // Both sides of the comparison are dumps, so spacing in the stored text does not count
            // as a change and only a placed path or link rewrites the column.
            const std::string before = nested.dump();
            place_nested(nested, doc, documents);
            if (nested.dump() != before) value = nested.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
    }
}

Result<std::vector<std::string>> files_named_by_work(db::Connection& c, const std::string& matter_id) {
    WorkLayout layout;
    Layout& l = layout.cache();
    const std::string ids_json = Json(std::vector<std::string>{matter_id}).dump();
    std::set<std::string> named;
    // Shared by both queries below: NULL and empty paths are dropped, and the set removes repeats
    // across columns and tools.
    auto note = [&](const db::Row& r) {
        if (!r.is_null(0))
            if (std::string path = r.text(0); !path.empty()) named.insert(std::move(path));
    };
    for (const auto& w : published::registered_matter_works()) {
        TB_TRY(const std::vector<OwnedTable>* owned, owned_tables(c, l, w));
        for (const auto& t : *owned)
            for (const auto& col : t.columns) {
                const std::string rows = " FROM " + sql_name(t.name) + " WHERE " + matters_rows_where(t);
                // A path column is read directly; a JSON column is searched at every depth.
                // json_tree raises an error on malformed text, which would end the whole query, so
                // the CASE puts 'null' in its place. The underscore is escaped because LIKE takes
                // it for any character: "filepath" would otherwise match.
                if (is_path_column(col.name)) {
                    TB_TRY_VOID(c.query("SELECT " + sql_name(col.name) + rows, note, ids_json));
                } else if (is_json_column(col.name)) {
                    // Paths within the stored document, under keys named as a path column is.
                    TB_TRY_VOID(c.query("SELECT j.value FROM (SELECT " + sql_name(col.name) + " AS doc" + rows +
                                            ") AS d, json_tree(CASE WHEN json_valid(d.doc) THEN d.doc ELSE 'null' END) "
                                            "AS j WHERE j.type = 'text' AND (j.key = 'file_path' OR (j.key LIKE '%\\_path' "
                                            "ESCAPE '\\' AND j.key NOT LIKE 'is\\_%' ESCAPE '\\'))",
                                        note, ids_json));
                }
            }
    }
    return std::vector<std::string>(named.begin(), named.end());
}

}  // namespace tb::travel
