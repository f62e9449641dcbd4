#include "services/matter_handoff_import.hpp"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "base/shown_value.hpp"
#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "db/matter_marks.hpp"
#include "db/writer_trace.hpp"
#include "json/json.hpp"
#include "records/matter/matter_work.hpp"
#include "records/tools/tools.hpp"
#include "repositories/sqlite/matter_files.hpp"
#include "repositories/sqlite/matter_snapshot.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/chosen_file.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/data_safety/tool_data_change.hpp"
#include "services/docgen/zip_io.hpp"
#include "services/long_work/undo_journal.hpp"
#include "services/matter_travel/read.hpp"
#include "services/matter_travel/stream.hpp"
#include "services/matter_travel/write.hpp"
#include "services/published/matter_work.hpp"
#include "services/read_db.hpp"
#include "services/session.hpp"

namespace tb::exchange {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kToolPrefix = "tool-data/";
constexpr std::string_view kDocumentPrefix = "documents/";
constexpr const char* kCarriedFiles = "carried-files.json";

constexpr const char* kChangedWhileRead =
    "The matter's documents changed here while the package was being read; nothing was changed. Import it again.";

std::atomic<std::size_t> g_piece_rows{kHandoffPieceRows};

// A tool's document the import announces whole (to the vault, the outbox)
// when it is no larger than this; a larger one is announced by its header.
constexpr std::uint64_t kAnnouncedWhole = 4u << 20;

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

struct ToolEntry {
    std::size_t index = 0;
    std::string name;
    std::string tool_id;
};
struct DocumentEntry {
    std::size_t index = 0;
    std::string file_name;  // as stored here, each a name of its own
    std::uint64_t size = 0;
};

struct Package {
    std::optional<docgen::ZipReader> zip;
    matter::Matter matter;
    std::vector<ToolEntry> tools;          // only tools this installation knows
    std::vector<DocumentEntry> documents;  // archive order
    // Tools the exporting installation has that keep nothing for the matter
    // there (the manifest lists them, no record came): a newer package
    // clears their rows here.
    std::vector<std::string> emptied_tools;
    // What this installation cannot take, each with why.
    std::vector<std::string> left_aside;
    // The files the rows name that came as documents of their own: the
    // path they are named by, and the name stored here.
    std::vector<matter::CarriedFile> carried;
};

const files::ChosenFileErrors& package_errors() {
    static const files::ChosenFileErrors errors{
        [](const std::string& p) { return AppError::not_found("Handoff file not found: " + text::shown_path(p)); },
        [](const std::string& reason) { return AppError::other("Could not open handoff ZIP: " + reason); }};
    return errors;
}

// The archive, read from disk as its entries are read (or over the bytes a
// plain browser sent); every entry's declared size is checked first.
Result<docgen::ZipReader> open_package(AppState& state, const std::string& path,
                                       const std::optional<repo::UploadedFileContent>& content) {
    auto invalid = [](const AppError& e) { return AppError::other("Invalid handoff ZIP: " + e.detail()); };
    if (content) {
        TB_TRY(std::string bytes, files::decode_chosen_content(*content, package_errors()));
        auto zip = docgen::ZipReader::open_bytes(std::move(bytes), docgen::kHandoffZipLimits);
        if (!zip.ok()) return invalid(zip.error());
        return std::move(zip).value();
    }
    TB_TRY(const files::ProgramFolders folders, files::program_folders(state));
    TB_TRY(files::CallerFile file, files::open_chosen_file(folders, path, package_errors()));
    // Through the name that opens the very file checked.
    auto zip = docgen::ZipReader::open_file(file.opened_path(), docgen::kHandoffZipLimits);
    if (!zip.ok()) return invalid(zip.error());
    return std::move(zip).value();
}

// The entries sorted by what they are, the matter read and checked. Nothing
// but matter.json, the manifest and the list of carried files is read yet.
Result<Package> read_package(AppState& state, const std::string& path,
                             const std::optional<repo::UploadedFileContent>& content) {
    Package pkg;
    TB_TRY(auto zip, open_package(state, path, content));
    pkg.zip.emplace(std::move(zip));
    const auto& entries = pkg.zip->entries();
    auto read_text = [&](std::size_t i) -> Result<std::string> {
        auto text = pkg.zip->read(i);
        if (!text.ok()) return unreadable_entry(entries[i].name, text.error().detail());
        if (!utf8::is_valid(text.value())) return unreadable_entry(entries[i].name, "stream did not contain valid UTF-8");
        return text;
    };

    std::optional<std::size_t> bundle, manifest, carried;
    for (std::size_t i = 0; i < entries.size() && !bundle; ++i)
        if (entries[i].name == "matter.json") bundle = i;
    if (!bundle) return AppError::other("Handoff ZIP missing matter.json");
    TB_TRY(std::string bundle_text, read_text(*bundle));
    auto parsed = json::from_text<matter::MatterExportBundle>(bundle_text);
    if (!parsed.ok()) return AppError::other("Invalid matter.json in handoff: " + parsed.error().detail());
    pkg.matter = std::move(parsed).value().matter;
    if (!usable_as_folder_name(pkg.matter.id))
        return AppError::other("Invalid matter.json in handoff: the matter id \"" + pkg.matter.id +
                               "\" cannot name a folder");
    // Refused as a save of the matter would refuse it, before any file is
    // staged or any row written: the package is taken whole or not at all.
    TB_TRY_VOID(repo::check_arriving_matter(pkg.matter));

    std::set<std::string> taken_names, sent_tools;
    std::map<std::string, std::string> stored_as;  // document entry -> its name here
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const std::string_view name = e.name;
        if (i == *bundle) continue;
        if (name == "handoff-manifest.json") {
            if (!manifest) manifest = i;
        } else if (name == kCarriedFiles) {
            if (!carried) carried = i;
        } else if (name == "firm.json" || name == "branding.json") {
            // This installation keeps its own firm's details and branding.
        } else if (name.size() >= 10 && starts_with(name, kToolPrefix) && ends_with(name, ".json")) {
            std::string tool_id = tool_id_of(name);
            if (!tool_id.empty()) sent_tools.insert(tool_id);
            // Work of a tool this installation does not have has nothing
            // here to read it, and its id could name anything: left aside,
            // and said so.
            if (tool_id.empty()) {
                pkg.left_aside.push_back(e.name + " (names no tool)");
                continue;
            }
            if (!tools::find_tool(tool_id)) {
                pkg.left_aside.push_back(e.name + " (the work of a tool this installation does not have)");
                continue;
            }
            if (e.is_symlink) return unreadable_entry(e.name, "a symbolic link is not a record");
            pkg.tools.push_back({i, e.name, std::move(tool_id)});
        } else if (name.size() >= 10 && starts_with(name, kDocumentPrefix) && !ends_with(name, "/")) {
            auto file_name = document_name_of(name);
            // A link would be stored as a file holding its target's path:
            // refused like any other name that does not name a plain file.
            if (!file_name || e.is_symlink) return AppError::other("Invalid document path: " + e.name);
            // Subfolders are flattened, so two entries may end in one name:
            // the later one is numbered ("reply (2).pdf") and both are kept.
            std::string stored = *file_name;
            for (int n = 2; !taken_names.insert(stored).second; ++n) stored = files::numbered_file_name(*file_name, n);
            stored_as[e.name] = stored;
            pkg.documents.push_back({i, std::move(stored), e.size});
        } else if (!ends_with(name, "/")) {
            // A folder entry holds nothing; anything else is no part of a package.
            pkg.left_aside.push_back(e.name + " (no part of a matter package)");
        }
    }
    if (manifest) {
        // The tools the manifest lists as the exporting installation's; none
        // from a package without the list or a manifest that reads, whose
        // absent tools are then left alone as they always were.
        if (auto text = read_text(*manifest); text.ok() && !entries[*manifest].is_symlink)
            if (auto m = json::from_text<matter::HandoffManifest>(text.value()); m.ok() && m.value().installed_tools)
                pkg.emptied_tools = travel::tools_sent_empty(*m.value().installed_tools, sent_tools);
    }
    if (carried) {
        TB_TRY(std::string text, read_text(*carried));
        auto list = json::from_text<matter::CarriedFiles>(text);
        if (!list.ok()) return unreadable_entry(kCarriedFiles, list.error().detail());
        for (auto& f : list.value().files)
            if (auto stored = stored_as.find(f.entry); stored != stored_as.end() && !f.path.empty())
                pkg.carried.push_back({std::move(f.path), stored->second});
    }
    return pkg;
}

// One tool entry as the import takes it.
struct ToolWork {
    const ToolEntry* entry = nullptr;
    // A whole-work document, checked; its header (the document less its rows).
    std::unique_ptr<travel::WorkInPieces> work;
    matter::MatterWorkDocument header;
    // Tables the document kept whole (its members in another order than
    // this program writes them), written from here.
    std::map<std::string, std::vector<nlohmann::json>> whole_tables;
    // A bare record: an older package's summary, or a tool that keeps no
    // work of its own.
    std::optional<std::string> text;
};

// The tool entry's text as the document's reader pulls it.
Result<nlohmann::json> stream_entry(const docgen::ZipReader& zip, const ToolEntry& e, const travel::RowsSink& sink) {
    TB_TRY(auto entry, zip.open_entry(e.index));
    const travel::TextSource source = [&entry](char* out, std::size_t n) { return entry.read(out, n); };
    auto read = travel::read_streaming(source, travel::kWorkTables, g_piece_rows.load(), sink);
    if (!read.ok() && read.error().kind() == AppError::Kind::Archive)
        return unreadable_entry(e.name, read.error().detail());
    return read;
}

// Reads and checks one tool's entry on the reader, a piece at a time.
Result<ToolWork> check_tool(db::Connection& reader, const Package& pkg, const ToolEntry& e, bool newer,
                            travel::WorkLayout& layout, const travel::PlacedDocuments& placed) {
    ToolWork tw;
    tw.entry = &e;
    auto bare = [&]() -> Result<ToolWork> {
        auto text = pkg.zip->read(e.index);
        if (!text.ok()) return unreadable_entry(e.name, text.error().detail());
        if (!utf8::is_valid(text.value())) return unreadable_entry(e.name, "stream did not contain valid UTF-8");
        tw.work.reset();
        tw.text = std::move(text).value();
        return Result<ToolWork>(std::move(tw));
    };
    if (!published::publishes_matter_work(e.tool_id)) return bare();
    tw.work = std::make_unique<travel::WorkInPieces>(e.tool_id, pkg.matter.id, newer, layout);
    auto header = stream_entry(*pkg.zip, e, [&](const std::vector<std::string>&, const std::string& table,
                                                 std::vector<nlohmann::json>& rows) {
        return tw.work->check(reader, table, rows);
    });
    if (!header.ok()) {
        // Text that is no JSON is an older package's record, kept as it came;
        // a work document that breaks off part-way is refused.
        if (header.error().kind() == AppError::Kind::Serialization && tw.work->rows() == 0) return bare();
        if (header.error().kind() == AppError::Kind::Serialization)
            return travel::unusable(e.tool_id, header.error().detail());
        return std::move(header).error();
    }
    nlohmann::json& doc = header.value();
    if (!doc.is_object() || !doc.contains("matter_work_format")) return bare();
    if (auto tables = doc.find("tables"); tables != doc.end() && tables->is_object()) {
        for (auto& [table, rows] : tables->items()) {
            if (!rows.is_array()) return travel::unusable(e.tool_id, "its rows of " + table + " are not a list");
            if (rows.empty()) continue;
            std::vector<nlohmann::json> kept(rows.begin(), rows.end());
            TB_TRY_VOID(tw.work->check(reader, table, kept));
            tw.whole_tables.emplace(table, std::move(kept));
            rows = nlohmann::json::array();
        }
    }
    auto read = json::from_value<matter::MatterWorkDocument>(doc);
    if (!read.ok()) return travel::unusable(e.tool_id, read.error().message());
    tw.header = std::move(read).value();
    TB_TRY_VOID(tw.work->checked(reader, tw.header, placed));
    return tw;
}

// Streams the tool's rows again, each piece handed to `write`.
Result<void> write_tool_rows(const Package& pkg, ToolWork& tw,
                             const std::function<Result<void>(const std::string&, std::vector<nlohmann::json>&)>& write) {
    TB_TRY_VOID(stream_entry(*pkg.zip, *tw.entry, [&](const std::vector<std::string>&, const std::string& table,
                                                       std::vector<nlohmann::json>& rows) { return write(table, rows); }));
    const std::size_t piece = g_piece_rows.load();
    for (auto& [table, rows] : tw.whole_tables)
        for (std::size_t from = 0; from < rows.size(); from += piece) {
            std::vector<nlohmann::json> part(rows.begin() + static_cast<std::ptrdiff_t>(from),
                                             rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), from + piece)));
            TB_TRY_VOID(write(table, part));
        }
    return {};
}

// The documents' files: each written whole under a working name in the
// matter's folder first, then moved to its own name once every row is
// written. An existing file of that name (only ever the document's own, see
// `plan_documents`) is set aside, and put back when the import does not
// stand. A crash in between leaves working files that the
// start-up sweep removes, and set-aside copies that it keeps in "recovered".
class StagedFiles {
public:
    explicit StagedFiles(fs::path folder) : folder_(std::move(folder)) {}
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    ~StagedFiles() { undo(); }

    // The entry's bytes, streamed from the archive to the working file.
    Result<void> stage(const fs::path& dest, const docgen::ZipReader& zip, std::size_t index,
                       const std::string& entry_name) {
        One one;
        one.dest = dest;
        if (!files::path_is_inside(folder_, one.dest))
            return AppError::other("Invalid document path: " + files::path_text(dest.filename()));
        one.temp = repo::matter_file_working_name(folder_);
        {
            std::ofstream out(one.temp, std::ios::binary | std::ios::trunc);
            auto copied = zip.stream(index, [&](std::string_view slice) -> Result<void> {
                out.write(slice.data(), static_cast<std::streamsize>(slice.size()));
                if (!out) return io_error_from_errno(errno ? errno : EIO, files::path_text(one.dest));
                return {};
            });
            out.flush();
            const bool written = copied.ok() && static_cast<bool>(out);
            if (!written) {
                out.close();
                std::error_code ec;
                fs::remove(one.temp, ec);
                if (!copied.ok() && copied.error().kind() == AppError::Kind::Archive)
                    return unreadable_entry(entry_name, copied.error().detail());
                if (!copied.ok()) return std::move(copied).error();
                return io_error_from_errno(errno ? errno : EIO, files::path_text(one.dest));
            }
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

// One document row, under the id the rows of the package were pointed at
// when it was read (the current document of that name here, or a new one).
Result<void> upsert_handoff_document(db::Connection& c, const std::string& matter_id, const std::string& file_name,
                                     const std::string& planned_id, const std::string& file_path,
                                     std::int64_t file_size, const std::optional<std::string>& mime,
                                     SyncEventSink& sink) {
    const std::string now = db::now_rfc3339();
    std::set<std::string> current;
    TB_TRY_VOID(c.query("SELECT id FROM matter_files WHERE matter_id = ?1 AND file_name = ?2 AND deleted_at IS NULL "
                        "AND is_current = 1",
                        [&](const db::Row& r) { current.insert(r.text(0)); }, matter_id, file_name));
    const bool existing = !current.empty();
    if (existing) {
        if (!current.count(planned_id)) return AppError::validation(kChangedWhileRead);
        TB_TRY_VOID(c.execute(
            "UPDATE matter_files SET file_path = ?1, file_size = ?2, mime_type = ?3, updated_at = ?4, "
            "sync_version = sync_version + 1, direction = 'inbound', category = 'handoff' "
            "WHERE matter_id = ?5 AND file_name = ?6 AND deleted_at IS NULL AND is_current = 1",
            file_path, file_size, mime, now, matter_id, file_name));
    } else {
        TB_TRY(auto taken, c.scalar_int("SELECT COUNT(*) FROM matter_files WHERE id = ?1", planned_id));
        if (taken > 0) return AppError::validation(kChangedWhileRead);
        TB_TRY_VOID(c.execute(
            "INSERT INTO matter_files (id, matter_id, file_name, file_path, mime_type, file_size, created_at, "
            "updated_at, deleted_at, sync_version, category, document_date, direction, version, version_group_id, "
            "is_current, source_tool, source_export_id, notes, profile_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, "
            "NULL, 1, 'handoff', NULL, 'inbound', 1, ?8, 1, NULL, NULL, 'Imported from handoff ZIP', NULL)",
            planned_id, matter_id, file_name, file_path, mime, file_size, now, db::new_uuid_v4()));
    }
    // Announced like any other document change, so the vault keeps it.
    TB_TRY(auto rows, repo::list_matter_file_rows(c, matter_id));
    for (const auto& f : rows)
        if (f.file_name == file_name)
            TB_TRY_VOID(record_change(c,
                                      ChangeRecord{"matter_file", f.id, existing ? "update" : "create",
                                                   repo::matter_file_change_payload(f)},
                                      sink));
    return {};
}

// Whether the package's document `file_name` may be written at `dest`: the
// path is free, or what is there is that document's own file (the current
// document of that name, which the import replaces). A file there that any
// other row names (an earlier version, a deleted document whose copy is
// kept, another document) or that no row names is not the import's to
// replace.
Result<bool> dest_is_the_documents(db::Connection& c, const fs::path& dest, const std::string& matter_id,
                                   const std::string& file_name) {
    bool named = false, others = false;
    TB_TRY_VOID(c.query("SELECT matter_id = ?2 AND file_name = ?3 AND deleted_at IS NULL AND is_current = 1 "
                        "FROM matter_files WHERE file_path = ?1",
                        [&](const db::Row& r) {
                            named = true;
                            if (r.int64(0) == 0) others = true;
                        },
                        files::path_text(dest), matter_id, file_name));
    if (others) return false;
    std::error_code ec;
    return named || fs::symlink_status(dest, ec).type() == fs::file_type::not_found;
}

// How many numbered names a document's file tries before the import gives up.
constexpr int kNameTries = 100000;

// Where the package's documents go here, and under which ids the rows that
// point at them will find them: the current document of that name, else a
// new one. Each file takes the document's name in the matter's folder, or,
// when a file there is not the document's own, the first numbered name that
// is free ("deed (2).pdf"), never another document's name in the package.
// The matter's other documents here are found by name as well.
Result<travel::PlacedDocuments> plan_documents(db::Connection& reader, const Package& pkg, const fs::path& folder,
                                                  std::map<std::string, std::string>& planned_ids,
                                                  std::map<std::string, fs::path>& planned_paths) {
    travel::PlacedDocuments placed;
    placed.folder = files::path_text(folder);
    TB_TRY(auto here, repo::list_matter_file_rows(reader, pkg.matter.id));
    for (const auto& f : here) placed.ids.emplace(f.file_name, f.id);
    std::set<std::string> taken;
    for (const auto& d : pkg.documents) taken.insert(d.file_name);
    for (const auto& d : pkg.documents) {
        std::optional<fs::path> dest;
        for (int n = 1; n < kNameTries && !dest; ++n) {
            const std::string name = files::numbered_file_name(d.file_name, n);
            if (n > 1 && !taken.insert(name).second) continue;
            const fs::path candidate = folder / name;
            if (!files::path_is_inside(folder, candidate))
                return AppError::other("Invalid document path: " + d.file_name);
            TB_TRY(bool usable, dest_is_the_documents(reader, candidate, pkg.matter.id, d.file_name));
            if (usable) dest = candidate;
        }
        if (!dest) return AppError::io("No free file name for " + d.file_name);
        planned_paths[d.file_name] = *dest;
        placed.paths[d.file_name] = files::path_text(*dest);
        auto it = placed.ids.find(d.file_name);
        const std::string id = it != placed.ids.end() ? it->second : db::new_uuid_v4();
        placed.ids[d.file_name] = id;
        planned_ids[d.file_name] = id;
    }
    for (const auto& f : pkg.carried) {
        auto it = planned_paths.find(f.entry);
        placed.by_path[f.path] = files::path_text(it != planned_paths.end() ? it->second : folder / f.entry);
    }
    return placed;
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

// The matter's row here as a save leaves it (its version, the time of its
// last change, whether it is deleted); none when it is not here.
Result<std::optional<std::string>> matter_stamp(db::Connection& c, const std::string& matter_id) {
    return c.query_opt<std::string>(
        "SELECT sync_version || '|' || COALESCE(updated_at, '') || '|' || COALESCE(deleted_at, '') FROM matters WHERE "
        "id = ?1",
        [](const db::Row& r) { return r.text(0); }, matter_id);
}

// Asked again with the writer held: the matter may have come, changed
// hands or moved on since the package was read (`stamp`, as it read then).
// Answers the owner.
Result<std::string> ask_again(db::Connection& c, const AppState& state, const matter::Matter& m, bool newer,
                              const std::optional<std::string>& stamp) {
    TB_TRY(std::string owner, owner_for_import(c, state, m));
    TB_TRY(const bool now_newer, refuse_older_package(c, m));
    // The rows were checked as a newer copy, or not: a matter that moved
    // to the package's own version meanwhile is no longer what they were
    // checked against. A save answered meanwhile, even one that leaves the
    // package newer, is not written over: the package is imported again
    // over the matter as it now is.
    TB_TRY(auto now, matter_stamp(c, m.id));
    if (now_newer != newer || now != stamp)
        return AppError::validation("The matter changed here while the package was being read; nothing was changed. "
                                    "Import it again.");
    return owner;
}

}  // namespace

HandoffPiecesOf::HandoffPiecesOf(std::size_t rows) : previous_(g_piece_rows.exchange(rows ? rows : 1)) {}
HandoffPiecesOf::~HandoffPiecesOf() { g_piece_rows = previous_; }

std::optional<std::string> mime_type_for_path(const std::string& file_name) {
    if (file_name.size() <= 3) return std::nullopt;
    return files::stored_file_mime(file_name);
}

Result<matter::HandoffImportResult> import_handoff_package(AppState& state, const std::string& path,
                                                           const std::optional<repo::UploadedFileContent>& content) {
    const LongWork long_work;
    // The package brings the matter in line with the copy it carries, its
    // version with it: what the import writes marks no change made here.
    const db::KeepingVersions keeping;
    TB_TRY(Package pkg, read_package(state, path, content));
    const matter::Matter& m = pkg.matter;
    const fs::path folder = repo::matter_files_dir(state.data_dir(), m.id);
    if (!files::path_is_inside(state.data_dir() / "matters", folder))
        return AppError::other("Invalid matter.json in handoff: the matter id cannot name a folder");

    // Everything is read and checked with the writer free, as things stand
    // now: who may import it, whether it would undo newer work here, every
    // row of every tool. A refused package is answered before anything is
    // written. The tools' tables are looked up here too, so that the write
    // need not.
    travel::WorkLayout layout;
    std::vector<ToolWork> works;
    struct Emptied {
        std::string tool_id;
        std::unique_ptr<travel::WorkInPieces> work;
    };
    std::vector<Emptied> emptied;
    std::map<std::string, std::string> planned_ids;
    std::map<std::string, fs::path> planned_paths;
    travel::PlacedDocuments placed;
    bool newer = false;
    std::optional<std::string> stamp;
    {
        // Each phase names its holds of the writer in the writer trace
        // (db/writer_trace.hpp); this one, on a reader, should have none.
        const db::writer_trace::Label label("import_matter_handoff, the read-phase check");
        TB_TRY(auto reader, read_db(state));
        db::Connection& c = reader.conn();
        TB_TRY_VOID(owner_for_import(c, state, m));
        TB_TRY(newer, refuse_older_package(c, m));
        TB_TRY(stamp, matter_stamp(c, m.id));
        TB_TRY(placed, plan_documents(c, pkg, folder, planned_ids, planned_paths));
        for (const auto& e : pkg.tools) {
            TB_TRY(ToolWork tw, check_tool(c, pkg, e, newer, layout, placed));
            works.push_back(std::move(tw));
        }
        // A tool whose last row for the matter went where the package was
        // made sent nothing: its rows here go too, as a deleted row of a
        // tool that sent its work does.
        if (newer)
            for (const auto& tool_id : pkg.emptied_tools) {
                TB_TRY_VOID(travel::read_matter_work(c, tool_id, m.id, layout));
                emptied.push_back({tool_id, travel::WorkInPieces::nothing(tool_id, m.id, layout)});
            }
    }
    std::size_t rows = 0;
    for (const auto& tw : works)
        if (tw.work) rows += tw.work->rows();
    const std::size_t piece = g_piece_rows.load();
    const bool in_pieces = rows > piece;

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
    // own names only as the last transaction ends.
    StagedFiles staged(folder);
    for (const auto& d : pkg.documents) {
        auto r = staged.stage(planned_paths.at(d.file_name), *pkg.zip, d.index, pkg.zip->entries()[d.index].name);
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
    result.left_aside = pkg.left_aside;
    SyncEventSink& quiet = no_page_events();
    long_work::UndoJournal journal("the import of matter " + m.id);

    // A package too large for one short write: its rows go in pieces, each
    // a transaction of its own (the journal keeping what it changes), and
    // the rows here of a tool that sent nothing go in pieces too. Who may
    // import, and whether the matter is still as it was read, are asked
    // again before the first row is written; from then on the matter is
    // the run's until it stands.
    auto pieces = [&]() -> Result<void> {
        std::vector<travel::WorkInPieces*> in_work;
        std::vector<ToolWork*> of;
        for (auto& tw : works)
            if (tw.work) {
                in_work.push_back(tw.work.get());
                of.push_back(&tw);
            }
        for (auto& e : emptied) in_work.push_back(e.work.get());
        return travel::write_works_in_pieces(
            state, journal, in_work, piece,
            [&](const travel::PieceSink& sink) -> Result<void> {
                for (std::size_t i = 0; i < of.size(); ++i)
                    TB_TRY_VOID(write_tool_rows(pkg, *of[i], [&](const std::string& table, std::vector<nlohmann::json>& r) {
                        return sink(i, table, r);
                    }));
                return {};
            },
            [&](db::Connection& c) -> Result<void> {
                TB_TRY_VOID(ask_again(c, state, m, newer, stamp));
                return {};
            });
    };

    // The matter, its documents, each tool's summary and what the matter's
    // activity says, in one transaction: with the pieces, this is the one
    // that makes the import stand.
    auto last = [&](db::Connection& c) -> Result<void> {
        const bool existed = repo::read_matter(c, m.id).ok();
        TB_TRY(std::string owner, ask_again(c, state, m, newer, stamp));
        result.action = existed ? "updated" : "created";
        TB_TRY_VOID(repo::import_matter_snapshot(c, m, owner));
        for (const auto& d : pkg.documents) {
            // The file its place was chosen for may have been claimed since.
            const fs::path& dest_path = planned_paths.at(d.file_name);
            TB_TRY(bool still, dest_is_the_documents(c, dest_path, m.id, d.file_name));
            if (!still) return AppError::validation(kChangedWhileRead);
            const std::string dest = files::path_text(dest_path);
            TB_TRY_VOID(upsert_handoff_document(c, m.id, d.file_name, planned_ids.at(d.file_name), dest,
                                                static_cast<std::int64_t>(d.size), mime_type_for_path(d.file_name),
                                                quiet));
            ++result.documents_imported;
        }
        // Each tool takes back its own work, switched on here or not; a
        // package from before tools travelled whole carries only summaries.
        for (auto& tw : works) {
            const std::string& tool_id = tw.entry->tool_id;
            if (tw.work) {
                if (!in_pieces)
                    TB_TRY_VOID(write_tool_rows(pkg, tw, [&](const std::string& table, std::vector<nlohmann::json>& r) {
                        return tw.work->write(c, table, r, nullptr);
                    }));
                TB_TRY_VOID(tw.work->finish(c, in_pieces ? &journal : nullptr));
                // What the vault and the outbox hear: the document as it
                // came, or, for one too large to hold whole, its header, the
                // rows left out.
                std::string announced;
                if (pkg.zip->entries()[tw.entry->index].size > kAnnouncedWhole) {
                    announced = json::to_text(tw.header);
                } else {
                    auto text = pkg.zip->read(tw.entry->index);
                    if (!text.ok()) return unreadable_entry(tw.entry->name, text.error().detail());
                    announced = std::move(text).value();
                }
                TB_TRY_VOID(record_tool_document_change(c, m.id, tool_id, announced, quiet));
            } else {
                TB_TRY(auto stored, repo::save_tool_data(c, settings::UpsertToolDataInput{m.id, tool_id, *tw.text}));
                TB_TRY_VOID(record_tool_data_saved(c, stored, quiet));
            }
            ++result.tools_imported;
        }
        // The tools that sent nothing: their rows here gone (in pieces, or
        // now), what is left of their work (a summary) is announced, unless
        // nothing was here either. Which keep a summary is asked once for
        // them all, so that a package whose matter is new here reads none
        // of their tables in this transaction.
        std::set<std::string> summarised;
        if (!emptied.empty())
            TB_TRY_VOID(c.query("SELECT tool_id FROM matter_tool_data WHERE matter_id = ?1 AND deleted_at IS NULL",
                                [&](const db::Row& r) { summarised.insert(r.text(0)); }, m.id));
        for (auto& e : emptied) {
            TB_TRY_VOID(e.work->finish(c, in_pieces ? &journal : nullptr));
            if (e.work->removed() == 0 && !summarised.count(e.tool_id)) continue;
            TB_TRY(auto now_held, travel::read_matter_work(c, e.tool_id, m.id, layout));
            TB_TRY_VOID(record_tool_document_change(
                c, m.id, e.tool_id, now_held.value_or(travel::empty_matter_work(e.tool_id, m.id)), quiet));
        }
        // As read back (owner's name, client link); a package that carries
        // an archived matter has no live row to read, so its own values go.
        auto stored = repo::read_matter(c, m.id);
        const std::string payload = stored.ok() ? json::to_text_sorted(stored.value()) : json::to_text_sorted(m);
        TB_TRY_VOID(record_change(c, ChangeRecord{"matter", m.id, existed ? "update" : "create", payload}, quiet));
        TB_TRY_VOID(journal.stand(c));
        // Last, so that nothing after it can fail but the commit itself.
        return staged.place_all();
    };

    auto written = [&]() -> Result<void> {
        if (in_pieces) TB_TRY_VOID(pieces());
        const db::writer_trace::Label label("import_matter_handoff, the last transaction");
        TB_TRY(auto db, state.lock_db());
        return db::in_transaction(db.conn(), last);
    }();
    if (!written.ok()) {
        const db::writer_trace::Label label("import_matter_handoff, taken back");
        staged.undo();
        if (auto back = journal.take_back(state); !back.ok())
            std::cerr << "[long_work] the import of matter " << m.id << " could not be taken back now: "
                      << back.error().message() << "; the next start takes it back\n";
        drop_new_folder();
        return std::move(written).error();
    }
    const db::writer_trace::Label label("import_matter_handoff, the journal forgotten");
    staged.keep();
    if (auto forgotten = journal.forget(state); !forgotten.ok())
        std::cerr << "[long_work] the journal of the import of matter " << m.id
                  << " stays until the next start: " << forgotten.error().message() << "\n";
    return result;
}

}  // namespace tb::exchange
