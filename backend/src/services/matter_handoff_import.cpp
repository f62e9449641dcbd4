#include "services/matter_handoff_import.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <vector>

#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "json/json.hpp"
#include "records/tools/tools.hpp"
#include "repositories/sqlite/matter_snapshot.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/chosen_file.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/published/matter_work.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::exchange {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kToolPrefix = "tool-data/";
constexpr std::string_view kDocumentPrefix = "documents/";

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool ends_with(std::string_view s, std::string_view e) {
    return s.size() >= e.size() && s.substr(s.size() - e.size()) == e;
}

AppError unreadable_entry(const std::string& name, const std::string& reason) {
    return AppError::other("Could not read " + name + ": " + reason);
}

// "tool-data/<tool id>.json", every leading prefix and trailing ending
// removed; empty when nothing is left.
std::string tool_id_of(std::string_view name) {
    while (starts_with(name, kToolPrefix)) name.remove_prefix(kToolPrefix.size());
    while (ends_with(name, ".json")) name.remove_suffix(5);
    return std::string(name);
}

// The plain name a document entry is stored under: subfolders inside
// "documents/" are flattened. None when the last part could leave the
// matter's folder or would not be the same name on disk (".", "..", a drive
// colon, control characters, surrounding spaces).
std::optional<std::string> document_name_of(std::string_view name) {
    while (starts_with(name, kDocumentPrefix)) name.remove_prefix(kDocumentPrefix.size());
    const auto cut = name.find_last_of("/\\");
    std::string_view last = cut == std::string_view::npos ? name : name.substr(cut + 1);
    if (last.empty() || last == "." || last == ".." || last.find(':') != std::string_view::npos) return std::nullopt;
    auto plain = files::plain_file_name(last);
    if (!plain || *plain != last) return std::nullopt;
    return plain;
}

// The matter id names the matter's folder: it must be one plain component.
bool usable_as_folder_name(const std::string& id) {
    if (id.empty() || id == "." || id == ".." || id.find_first_of("/\\:") != std::string::npos) return false;
    auto plain = files::plain_file_name(id);
    return plain && *plain == id;
}

struct ToolRecord {
    std::string tool_id;
    std::string data_json;
};
struct Document {
    std::string file_name;
    std::string bytes;
};

struct Package {
    matter::Matter matter;
    std::vector<ToolRecord> tools;     // only tools this installation knows
    std::vector<Document> documents;  // archive order; each under a name of its own
    // Tools the exporting installation has that keep nothing for the matter
    // there (the manifest lists them, no record came): a newer package
    // clears their rows here.
    std::vector<std::string> emptied_tools;
};

// The tools the manifest lists as the exporting installation's; none from a
// package without the list or without a manifest that reads, whose absent
// tools are then left alone as they always were.
std::optional<std::vector<std::string>> listed_tools(const std::vector<docgen::ZipEntry>& entries) {
    for (const auto& e : entries)
        if (e.name == "handoff-manifest.json") {
            if (e.is_symlink || !utf8::is_valid(e.data)) return std::nullopt;
            auto manifest = json::from_text<matter::HandoffManifest>(e.data);
            if (!manifest.ok()) return std::nullopt;
            return std::move(manifest).value().installed_tools;
        }
    return std::nullopt;
}

// Reads and checks the whole package before anything is changed.
Result<Package> read_package(AppState& state, const std::string& path, const std::optional<repo::UploadedFileContent>& content) {
    static const files::ChosenFileErrors errors{
        [](const std::string& p) { return AppError::not_found("Handoff file not found: " + p); },
        [](const std::string& reason) { return AppError::other("Could not open handoff ZIP: " + reason); }};
    TB_TRY(std::string bytes, files::read_chosen_file(files::program_folders(state), path, content, errors));
    // Read whole and checked before anything is written: the documents it
    // may carry are bounded by what they declare and what they inflate to.
    auto entries = docgen::read_zip(bytes, docgen::kHandoffZipLimits);
    if (!entries.ok()) return AppError::other("Invalid handoff ZIP: " + entries.error().detail());

    Package pkg;
    const docgen::ZipEntry* bundle = nullptr;
    for (const auto& e : entries.value())
        if (e.name == "matter.json") {
            bundle = &e;
            break;
        }
    if (!bundle) return AppError::other("Handoff ZIP missing matter.json");
    if (!utf8::is_valid(bundle->data)) return unreadable_entry("matter.json", "stream did not contain valid UTF-8");
    auto parsed = json::from_text<matter::MatterExportBundle>(bundle->data);
    if (!parsed.ok()) return AppError::other("Invalid matter.json in handoff: " + parsed.error().detail());
    pkg.matter = std::move(parsed).value().matter;
    if (!usable_as_folder_name(pkg.matter.id))
        return AppError::other("Invalid matter.json in handoff: the matter id \"" + pkg.matter.id +
                               "\" cannot name a folder");

    std::set<std::string> taken_names, sent_tools;
    for (const auto& e : entries.value()) {
        const std::string_view name = e.name;
        if (name.size() >= 10 && starts_with(name, kToolPrefix) && ends_with(name, ".json")) {
            std::string tool_id = tool_id_of(name);
            sent_tools.insert(tool_id);
            // A record of a tool this installation does not have is passed
            // over: nothing here would read it, and its id could name anything.
            if (tool_id.empty() || !tools::find_tool(tool_id)) continue;
            if (e.is_symlink) return unreadable_entry(e.name, "a symbolic link is not a record");
            if (!utf8::is_valid(e.data)) return unreadable_entry(e.name, "stream did not contain valid UTF-8");
            pkg.tools.push_back({std::move(tool_id), e.data});
        } else if (name.size() >= 10 && starts_with(name, kDocumentPrefix) && !ends_with(name, "/")) {
            auto file_name = document_name_of(name);
            // A link would be stored as a file holding its target's path:
            // refused like any other name that does not name a plain file.
            if (!file_name || e.is_symlink) return AppError::other("Invalid document path: " + e.name);
            // Subfolders are flattened, so two entries may end in one name:
            // the later one is numbered ("reply (2).pdf") and both are kept.
            std::string stored = *file_name;
            for (int n = 2; !taken_names.insert(stored).second; ++n) stored = files::numbered_file_name(*file_name, n);
            pkg.documents.push_back({std::move(stored), e.data});
        }
    }
    if (auto listed = listed_tools(entries.value())) pkg.emptied_tools = published::tools_sent_empty(*listed, sent_tools);
    return pkg;
}

// The documents' files: each written whole under a working name in the
// matter's folder first, then moved to its own name once every row is
// written. An existing file of that name is set aside, and put back when the
// import does not stand. A crash in between leaves working files that the
// start-up sweep removes, and set-aside copies that it keeps in "recovered".
class StagedFiles {
public:
    explicit StagedFiles(fs::path folder) : folder_(std::move(folder)) {}
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    ~StagedFiles() { undo(); }

    Result<void> stage(const std::string& name, const std::string& bytes) {
        One one;
        one.dest = folder_ / name;
        if (!files::path_is_inside(folder_, one.dest)) return AppError::other("Invalid document path: " + name);
        one.temp = folder_ / (".tb-copy-" + db::new_uuid_v4() + ".part");
        {
            std::ofstream out(one.temp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.flush();
            if (!out) {
                std::error_code ec;
                fs::remove(one.temp, ec);
                return io_error_from_errno(errno ? errno : EIO, files::path_text(one.dest));
            }
        }
        // A name given twice: the later entry's bytes are the ones kept.
        for (auto& earlier : files_)
            if (earlier.dest == one.dest) {
                std::error_code ec;
                fs::remove(earlier.temp, ec);
                earlier = std::move(one);
                return {};
            }
        files_.push_back(std::move(one));
        return {};
    }

    // Moves every staged file to its name; on a failure puts back what it moved.
    Result<void> place_all() {
        for (auto& f : files_) {
            std::error_code ec;
            if (fs::symlink_status(f.dest, ec).type() != fs::file_type::not_found) {
                f.backup = folder_ / (".tb-handoff-" + db::new_uuid_v4() + ".old");
                fs::rename(f.dest, f.backup, ec);
                if (ec) {
                    f.backup.clear();
                    undo();
                    return io_error_from_errno(ec.value(), files::path_text(f.dest));
                }
            }
            fs::rename(f.temp, f.dest, ec);
            if (ec) {
                undo();
                return io_error_from_errno(ec.value(), files::path_text(f.dest));
            }
            f.placed = true;
        }
        return {};
    }

    // The import stands: the set-aside copies go.
    void keep() {
        std::error_code ec;
        for (auto& f : files_)
            if (!f.backup.empty()) fs::remove(f.backup, ec);
        files_.clear();
    }

    // The import does not stand: the folder is put back as it was.
    void undo() {
        std::error_code ec;
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
            if (it->placed) fs::remove(it->dest, ec);
            else fs::remove(it->temp, ec);
            if (!it->backup.empty()) fs::rename(it->backup, it->dest, ec);
        }
        files_.clear();
    }

private:
    struct One {
        fs::path temp, dest, backup;
        bool placed = false;
    };
    fs::path folder_;
    std::vector<One> files_;
};

Result<void> upsert_handoff_document(db::Connection& c, const std::string& matter_id, const std::string& file_name,
                                     const std::string& file_path, std::int64_t file_size,
                                     const std::optional<std::string>& mime, SyncEventSink& sink) {
    const std::string now = db::now_rfc3339();
    TB_TRY(auto existing, c.scalar_int("SELECT COUNT(*) FROM matter_files WHERE matter_id = ?1 AND file_name = ?2 "
                                       "AND deleted_at IS NULL AND is_current = 1",
                                       matter_id, file_name));
    if (existing > 0) {
        TB_TRY_VOID(c.execute(
            "UPDATE matter_files SET file_path = ?1, file_size = ?2, mime_type = ?3, updated_at = ?4, "
            "sync_version = sync_version + 1, direction = 'inbound', category = 'handoff' "
            "WHERE matter_id = ?5 AND file_name = ?6 AND deleted_at IS NULL AND is_current = 1",
            file_path, file_size, mime, now, matter_id, file_name));
    } else {
        TB_TRY_VOID(c.execute(
            "INSERT INTO matter_files (id, matter_id, file_name, file_path, mime_type, file_size, created_at, "
            "updated_at, deleted_at, sync_version, category, document_date, direction, version, version_group_id, "
            "is_current, source_tool, source_export_id, notes, profile_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, "
            "NULL, 1, 'handoff', NULL, 'inbound', 1, ?8, 1, NULL, NULL, 'Imported from handoff ZIP', NULL)",
            db::new_uuid_v4(), matter_id, file_name, file_path, mime, file_size, now, db::new_uuid_v4()));
    }
    // Announced like any other document change, so the vault keeps it.
    TB_TRY(auto rows, repo::list_matter_file_rows(c, matter_id));
    for (const auto& f : rows)
        if (f.file_name == file_name)
            TB_TRY_VOID(record_change(c,
                                      ChangeRecord{"matter_file", f.id, existing > 0 ? "update" : "create",
                                                   repo::matter_file_change_payload(f)},
                                      sink));
    return {};
}

// Who may bring this matter in. Somebody must be signed in; the master may
// import for anyone, and the matter keeps its own owner when that profile
// lives here. Anyone else imports as themselves, and may not overwrite a
// matter (live or archived) that belongs to another profile.
Result<std::string> owner_for_import(db::Connection& c, const AppState& state, const matter::Matter& m) {
    TB_TRY_VOID(session::check_viewer(state, std::nullopt, false));
    const Session s = state.session();
    TB_TRY(auto current_owner, c.scalar_text("SELECT profile_id FROM matters WHERE id = ?1", m.id));
    if (s.is_master) return repo::choose_import_profile(c, m.profile_id);
    if (current_owner) TB_TRY_VOID(session::check_viewer(state, current_owner, false));
    return *s.profile_id;
}

// A package never undoes newer work here: the matter's version in it must be
// at least the live local row's. A deleted matter holds no work to keep and
// comes back as the package has it. Answers whether the package is newer
// than the matter here (or the matter is not here): its tools' work then
// stands for all of theirs.
Result<bool> refuse_older_package(db::Connection& c, const matter::Matter& m) {
    TB_TRY(auto local, c.query_opt<std::int64_t>("SELECT sync_version FROM matters WHERE id = ?1 AND deleted_at IS NULL",
                                                 [](const db::Row& r) { return r.int64(0); }, m.id));
    if (local && *local > m.sync_version)
        return AppError::validation("This package holds version " + std::to_string(m.sync_version) +
                                    " of the matter, older than version " + std::to_string(*local) +
                                    " here; nothing was changed.");
    return !local || m.sync_version > *local;
}

// Reads the tables of the tools the package brings work for or empties
// into `layout`, so that the write that stores the rows need not.
Result<void> learn_layout(db::Connection& c, const Package& pkg, published::WorkLayout& layout) {
    for (const auto& t : pkg.tools)
        if (published::publishes_matter_work(t.tool_id))
            TB_TRY_VOID(published::read_matter_work(c, t.tool_id, pkg.matter.id, layout));
    for (const auto& tool_id : pkg.emptied_tools)
        TB_TRY_VOID(published::read_matter_work(c, tool_id, pkg.matter.id, layout));
    return {};
}

// The package's rows, in the caller's transaction, with `owner` as the
// matter's profile; last, the staged files take their names.
Result<void> store_package(db::Connection& c, const Package& pkg, const fs::path& folder, const std::string& owner,
                           bool existed, bool newer, published::WorkLayout& layout, matter::HandoffImportResult& result, SyncEventSink& quiet,
                           StagedFiles& staged) {
    const matter::Matter& m = pkg.matter;
    TB_TRY_VOID(repo::import_matter_snapshot(c, m, owner));
    // The documents first: the tools' rows that point at one find it here.
    for (const auto& d : pkg.documents) {
        const std::string dest = files::path_text(folder / d.file_name);
        TB_TRY_VOID(upsert_handoff_document(c, m.id, d.file_name, dest, static_cast<std::int64_t>(d.bytes.size()),
                                            mime_type_for_path(d.file_name), quiet));
        ++result.documents_imported;
    }
    // Each tool takes back its own work, switched on here or not; a
    // package from before tools travelled whole carries only summaries.
    published::PlacedDocuments placed;
    for (const auto& d : pkg.documents) placed.paths[d.file_name] = files::path_text(folder / d.file_name);
    TB_TRY(auto documents_here, repo::list_matter_file_rows(c, m.id));
    for (const auto& f : documents_here) placed.ids.emplace(f.file_name, f.id);
    for (const auto& t : pkg.tools) {
        if (published::publishes_matter_work(t.tool_id) && published::is_matter_work_document(t.data_json)) {
            TB_TRY_VOID(published::restore_matter_work(c, t.tool_id, m.id, t.data_json, placed, &layout, newer));
            TB_TRY_VOID(record_tool_document_change(c, m.id, t.tool_id, t.data_json, quiet));
        } else {
            TB_TRY(auto stored,
                   repo::save_tool_data(c, settings::UpsertToolDataInput{m.id, t.tool_id, t.data_json}));
            TB_TRY_VOID(record_change(c,
                                      ChangeRecord{"matter_tool_data", repo::tool_data_entity_id(stored), "update",
                                                   json::to_text(stored)},
                                      quiet));
        }
        ++result.tools_imported;
    }
    // A tool whose last row for the matter went where the package was
    // made sent nothing: its rows here go too, as a deleted row of a
    // tool that sent its work does.
    if (newer)
        for (const auto& tool_id : pkg.emptied_tools) {
            TB_TRY(auto held, published::read_matter_work(c, tool_id, m.id, layout));
            if (!held) continue;  // nothing here either
            const auto nothing = published::WorkToRestore::nothing(tool_id, m.id);
            TB_TRY_VOID(published::restore_matter_works(c, std::span(&nothing, 1), layout));
            TB_TRY(auto now_held, published::read_matter_work(c, tool_id, m.id, layout));
            TB_TRY_VOID(record_tool_document_change(
                c, m.id, tool_id, now_held.value_or(published::empty_matter_work(tool_id, m.id)), quiet));
        }
    // As read back (owner's name, client link); a package that carries
    // an archived matter has no live row to read, so its own values go.
    auto stored = repo::read_matter(c, m.id);
    const std::string payload = stored.ok() ? json::to_text_sorted(stored.value()) : json::to_text_sorted(m);
    TB_TRY_VOID(record_change(c, ChangeRecord{"matter", m.id, existed ? "update" : "create", payload}, quiet));
    // Last, so that nothing after it can fail but the commit itself.
    return staged.place_all();
}

}  // namespace

std::optional<std::string> mime_type_for_path(const std::string& file_name) {
    if (file_name.size() <= 3) return std::nullopt;
    return files::stored_file_mime(file_name);
}

Result<matter::HandoffImportResult> import_handoff_package(AppState& state, const std::string& path,
                                                           const std::optional<repo::UploadedFileContent>& content) {
    const LongWork long_work;
    TB_TRY(Package pkg, read_package(state, path, content));
    const matter::Matter& m = pkg.matter;

    // Who may import it, and whether it would undo newer work here, as things
    // stand now: a refused package is answered before any file is written.
    // The tools' tables are looked up here too, so that the write need not.
    published::WorkLayout layout;
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY_VOID(owner_for_import(reader.conn(), state, m));
        TB_TRY_VOID(refuse_older_package(reader.conn(), m));
        TB_TRY_VOID(learn_layout(reader.conn(), pkg, layout));
    }

    const fs::path folder = repo::matter_files_dir(state.data_dir(), m.id);
    if (!files::path_is_inside(state.data_dir() / "matters", folder))
        return AppError::other("Invalid matter.json in handoff: the matter id cannot name a folder");
    std::error_code ec;
    const fs::path matter_folder = folder.parent_path();
    const bool new_folder = !fs::exists(matter_folder, ec);
    fs::create_directories(folder, ec);
    if (ec) return io_error_from_errno(ec.value(), files::path_text(folder));
    auto drop_new_folder = [&] {
        if (!new_folder) return;
        std::error_code ignore;
        fs::remove(folder, ignore);
        fs::remove(matter_folder, ignore);
    };

    // The documents' files are written with the writer free; they take their
    // own names only as the rows' transaction ends.
    StagedFiles staged(folder);
    for (const auto& d : pkg.documents) {
        auto r = staged.stage(d.file_name, d.bytes);
        if (!r.ok()) {
            staged.undo();
            drop_new_folder();
            return std::move(r).error();
        }
    }
    hold_points::reach(kHandoffFilesWrittenHold);

    matter::HandoffImportResult result;
    result.matter_id = m.id;
    result.matter_title = m.title;
    SyncEventSink& quiet = no_page_events();
    auto written = [&]() -> Result<void> {
        TB_TRY(auto db, state.lock_db());
        return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
            // Asked again with the writer held: the matter may have come,
            // changed hands or moved on while the files were written.
            const bool existed = repo::read_matter(c, m.id).ok();
            TB_TRY(std::string owner, owner_for_import(c, state, m));
            TB_TRY(const bool newer, refuse_older_package(c, m));
            result.action = existed ? "updated" : "created";
            return store_package(c, pkg, folder, owner, existed, newer, layout, result, quiet, staged);
        });
    }();
    if (!written.ok()) {
        staged.undo();
        drop_new_folder();
        return std::move(written).error();
    }
    staged.keep();
    return result;
}

}  // namespace tb::exchange
