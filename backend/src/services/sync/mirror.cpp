#include "services/sync/mirror.hpp"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "base/files_replacing.hpp"
#include "base/long_work.hpp"
#include "base/text_checks.hpp"
#include "base/text_fold.hpp"
#include "base/utf8.hpp"
#include "db/app_meta.hpp"
#include "db/matter_marks.hpp"
#include "db/row_readers.hpp"
#include "json/pretty.hpp"
#include "repositories/sqlite/matter_snapshot.hpp"
#include "repositories/sqlite/matters.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/long_work/write_pieces.hpp"
#include "services/matter_travel/read.hpp"
#include "services/matter_travel/stream.hpp"
#include "services/matter_travel/write.hpp"
#include "services/published/matter_work.hpp"
#include "services/long_work/undo_journal.hpp"
#include "services/read_db.hpp"

namespace tb::sync {

namespace {

using Json = nlohmann::json;

// A matter's change file is a few kilobytes: one larger than this is read
// without its tools' rows, which are read again a piece at a time when the
// copy is taken; one larger than the most a file read for an import may be
// is no change file.
constexpr std::uintmax_t kWholeSnapshotBytes = 1u << 20;
constexpr std::uintmax_t kMaxSnapshotBytes = std::uintmax_t{1} << 30;

// Where a sync file keeps its tools' rows.
const travel::TablesAt kSyncTables{"tools", "*", "tables"};

// The rows of a streamed copy read (and handed on, or only looked at) at a time.
constexpr std::size_t kStreamedPiece = 2000;

// A time that does not read counts as the earliest of all.
db::Timestamp instant(const std::optional<std::string>& text) {
    if (text)
        if (auto t = db::parse_rfc3339(*text)) return *t;
    return db::Timestamp::min();
}

std::string shown(const fs::path& p) { return files::path_text(p); }

void report(const std::string& what) { std::cerr << "[data_safety] " << what << "\n"; }

Json payload_of(const std::optional<std::string>& text) {
    if (!text) return nullptr;  // null unless the entry's payload reads
    Json payload = Json::parse(*text, nullptr, false);
    return payload.is_discarded() ? Json(nullptr) : payload;
}

// Beside a whole matter's `tools`: every tool whose work this installation
// publishes, so that the receiver can tell a tool that now keeps nothing for
// the matter (listed, not in `tools`) from one this installation does not have.
constexpr const char* kInstalledTools = "installed_tools";

// `tools` is left out for every record but a matter that travels whole.
std::string file_text_of(const std::string& entity_type, const std::string& entity_id, const std::string& operation,
                         Json payload, const std::string& mirrored_at, const Json* tools = nullptr) {
    Json doc = Json::object();
    doc["entity_id"] = entity_id;
    doc["entity_type"] = entity_type;
    doc["mirrored_at"] = mirrored_at;
    doc["operation"] = operation;
    doc["payload"] = std::move(payload);
    if (tools) {
        doc["tools"] = *tools;
        doc[kInstalledTools] = published::matter_work_tool_ids();
    }
    // nlohmann keeps object members in byte order of their keys, nested ones too.
    std::string compact;
    tb::json::write_value(compact, doc);
    return tb::json::pretty_text(compact);
}

// The matter a tool's change belongs to: "<matter id>__<tool id>".
std::optional<std::string> matter_of_tool_change(const std::string& entity_id) {
    const auto cut = entity_id.find("__");
    if (cut == std::string::npos || cut == 0) return std::nullopt;
    return entity_id.substr(0, cut);
}

// The matter as it now stands, with every tool's work on it (`works`, by tool id).
Result<void> fill_whole_matter(db::Connection& c, ChangeFile& f, const std::string& mirrored_at,
                               const std::map<std::string, std::string>& works) {
    TB_TRY(matter::Matter m, repo::read_matter(c, f.entity_id));
    Json tools = Json::object();
    for (const auto& [tool_id, text] : works) tools[tool_id] = Json::parse(text, nullptr, false);
    f.text = file_text_of("matter", m.id, f.operation, Json::parse(tb::json::to_text_sorted(m)), mirrored_at, &tools);
    f.matter = std::move(m);
    return {};
}

bool same_instant(const std::string& a, const std::string& b) { return instant(a) == instant(b); }

// Of the ids, those of live matters: one statement for all of them.
Result<std::set<std::string>> live_matters(db::Connection& c, const std::vector<std::string>& ids) {
    std::set<std::string> out;
    if (ids.empty()) return out;
    TB_TRY_VOID(c.query("SELECT id FROM matters WHERE deleted_at IS NULL AND id IN (SELECT value FROM json_each(?1))",
                        [&](const db::Row& r) { out.insert(r.text(0)); }, Json(ids).dump()));
    return out;
}

// Matters whose tools' work is read together: enough that a run reads each
// tool's table once for many matters, few enough that their rows stay small.
constexpr std::size_t kWorkBatch = 256;

// The snapshots applied under the writer at a time: their rows are written
// together, a statement a table.
constexpr std::size_t kImportBatch = 64;

// The delivered entries marked under the writer at a time.
constexpr std::size_t kMarkPiece = 200;

// Threads reading the folder's matter files at most, and the files each
// takes at least: a handful of files is read on the run's own thread.
constexpr std::size_t kSnapshotReaders = 4;
constexpr std::size_t kSnapshotsAReader = 64;

}  // namespace

fs::path ChangeFile::relative_path() const { return fs::path(kDataFolder) / entity_type / (entity_id + ".json"); }

std::optional<Exchanged> ChangeFile::carried_copy() const {
    if (!is_matter() || !matter || text::lower_ascii(operation) == "delete") return std::nullopt;
    return Exchanged{entity_id, ExchangedCopy{matter->sync_version, matter->updated_at}};
}

fs::path matter_snapshot_path(const fs::path& root, const std::string& matter_id) {
    return root / kDataFolder / "matter" / (matter_id + ".json");
}

Result<std::optional<MatterSyncStamp>> get_matter_sync_stamp(db::Connection& c, const std::string& matter_id) {
    return c.query_opt<MatterSyncStamp>(
        "SELECT updated_at, sync_version, deleted_at FROM matters WHERE id = ?1",
        [](const db::Row& r) {
            return MatterSyncStamp{r.text(0), r.int64(1), r.opt_text(2)};
        },
        matter_id);
}

Result<void> mark_matter_deleted(db::Connection& c, const std::string& matter_id) {
    // A deletion taken from elsewhere is no change made here: the version stays as it is.
    const db::KeepingVersions keeping;
    TB_TRY_VOID(c.execute("UPDATE matters SET deleted_at = ?1, updated_at = ?1 WHERE id = ?2 AND deleted_at IS NULL",
                          db::now_rfc3339(), matter_id));
    return {};
}

Result<std::vector<ChangeFile>> pending_change_files(db::Connection& c, const std::string& mirrored_at) {
    TB_TRY(auto entries, db::list_pending_outbox_entries(c));
    // Which of the matters the entries name are live, asked once for all.
    std::vector<std::string> named;
    for (const auto& e : entries) {
        if (e.entity_type == "matter") named.push_back(e.entity_id);
        else if (e.entity_type == "matter_tool_data")
            if (auto owner = matter_of_tool_change(e.entity_id)) named.push_back(*owner);
    }
    TB_TRY(const auto live, live_matters(c, named));
    std::vector<ChangeFile> out;
    std::vector<std::size_t> latest;  // per file in `out`: the index of its latest entry
    std::map<std::pair<std::string, std::string>, std::size_t> at;  // record -> index in `out`
    std::vector<std::string> unusable;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        if (!repo::is_plain_record_id(e.entity_type) || !repo::is_plain_record_id(e.entity_id)) {
            unusable.push_back(e.entity_type.substr(0, 64) + "/" + e.entity_id.substr(0, 64));
            continue;
        }
        std::string type = e.entity_type, id = e.entity_id, operation = e.operation;
        bool tool_change = false;
        if (type == "matter_tool_data")
            if (auto owner = matter_of_tool_change(id); owner && live.count(*owner)) {
                type = "matter";
                id = *owner;
                operation = "update";
                tool_change = true;
            }
        auto key = std::make_pair(type, id);
        auto it = at.find(key);
        std::vector<std::string> ids;
        if (it != at.end()) {
            // A later change of the same record replaces the earlier file;
            // the record moves to its latest place in the order. A tool's
            // change never turns its matter's creation or deletion into an edit.
            ids = std::move(out[it->second].entry_ids);
            out[it->second].entry_ids.clear();
            if (tool_change) operation = out[it->second].operation;
        }
        ids.push_back(e.id);
        ChangeFile f;
        f.entity_type = type;
        f.entity_id = id;
        f.operation = operation;
        f.entry_ids = std::move(ids);
        at[key] = out.size();
        out.push_back(std::move(f));
        latest.push_back(i);
    }
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (!out[i].entry_ids.empty()) {
                if (kept != i) out[kept] = std::move(out[i]);
                latest[kept++] = latest[i];
            }
        out.resize(kept);
        latest.resize(kept);
    }
    // A live matter goes whole; its tools' work is read for many matters at once.
    std::vector<std::size_t> whole;
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto& f = out[i];
        const auto& e = entries[latest[i]];
        if (f.is_matter() && text::lower_ascii(f.operation) == "delete") {
            TB_TRY(f.local, get_matter_sync_stamp(c, f.entity_id));
        } else if (f.is_matter() && live.count(f.entity_id)) {
            f.whole = true;
            whole.push_back(i);
            continue;
        } else if (f.is_matter() && e.entity_type == "matter" && e.payload_json) {
            // A matter that is no longer live goes as it was recorded.
            auto m = tb::json::from_text<matter::Matter>(*e.payload_json);
            if (m.ok() && m.value().id == f.entity_id) f.matter = std::move(m).value();
        }
        f.text = file_text_of(f.entity_type, f.entity_id, f.operation, payload_of(e.payload_json), mirrored_at);
    }
    {
        std::vector<std::string> ids;
        for (std::size_t i : whole) ids.push_back(out[i].entity_id);
        TB_TRY(const auto bases, exchanged_copies(c, ids));
        for (std::size_t i : whole)
            if (auto b = bases.find(out[i].entity_id); b != bases.end()) out[i].base = b->second;
    }
    travel::WorkLayout layout;
    for (std::size_t from = 0; from < whole.size(); from += kWorkBatch) {
        const std::size_t to = std::min(whole.size(), from + kWorkBatch);
        std::vector<std::string> ids;
        for (std::size_t k = from; k < to; ++k) ids.push_back(out[whole[k]].entity_id);
        TB_TRY(auto works, travel::read_all_matter_work_of(c, ids, layout, travel::RowsAs::read));
        const std::map<std::string, std::string> none;
        for (std::size_t k = from; k < to; ++k) {
            ChangeFile& f = out[whole[k]];
            auto w = works.find(f.entity_id);
            TB_TRY_VOID(fill_whole_matter(c, f, mirrored_at, w == works.end() ? none : w->second));
        }
    }
    for (const auto& u : unusable) report("a pending change of " + u + " has no usable file name; it stays pending");
    return out;
}

Result<void> mark_processed(db::Connection& c, const std::vector<std::string>& entry_ids, const std::string& at) {
    if (entry_ids.empty()) return {};
    TB_TRY_VOID(c.execute("UPDATE sync_outbox SET status = 'processed', processed_at = ?1 WHERE status = 'pending' AND "
                          "id IN (SELECT value FROM json_each(?2))",
                          at, Json(entry_ids).dump()));
    return {};
}

Result<void> mark_processed_in_pieces(AppState& state, const std::vector<std::string>& entry_ids,
                                      const std::string& at) {
    return write_in_batches(state, entry_ids.size(), kMarkPiece,
                            [&](db::Connection& c, std::size_t from, std::size_t to) -> Result<void> {
                                const std::vector<std::string> piece(
                                    entry_ids.begin() + static_cast<std::ptrdiff_t>(from),
                                    entry_ids.begin() + static_cast<std::ptrdiff_t>(to));
                                return mark_processed(c, piece, at);
                            });
}

Result<void> record_exchanged_in_pieces(AppState& state, const std::vector<Exchanged>& written,
                                        const std::vector<std::string>& held, const std::string& at) {
    TB_TRY_VOID(write_in_batches(state, written.size(), kMarkPiece,
                                 [&](db::Connection& c, std::size_t from, std::size_t to) -> Result<void> {
                                     return record_exchanged(c, std::span(written).subspan(from, to - from), at);
                                 }));
    return write_in_batches(state, held.size(), kMarkPiece,
                            [&](db::Connection& c, std::size_t from, std::size_t to) -> Result<void> {
                                return mark_held_here(c, std::span(held).subspan(from, to - from), at);
                            });
}

// The sync file's text read as it goes, its tools' rows each handed to `sink`.
Result<Json> stream_sync_file(const fs::path& file, const travel::RowsSink& sink) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return AppError::io(shown(file) + ": the file could not be opened");
    return travel::read_streaming(travel::stream_source(in), kSyncTables, kStreamedPiece, sink);
}

Result<matter::Matter> snapshot_to_matter(const Json& payload, const fs::path& file) {
    if (payload.is_null()) return AppError::other("Matter snapshot missing payload: " + shown(file));
    auto m = tb::json::from_value<matter::Matter>(payload);
    if (!m.ok()) return AppError::other("Invalid matter payload in " + shown(file) + ": " + m.error().message());
    if (!repo::is_plain_record_id(m.value().id))
        return AppError::other("Invalid matter payload in " + shown(file) + ": the matter id is not a plain id");
    return std::move(m).value();
}

Result<MirrorSnapshot> read_snapshot(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (!ec && size > kMaxSnapshotBytes)
        return AppError::other("Invalid matter payload in " + shown(file) + ": the file holds " +
                               std::to_string(size) + " bytes, more than a change file may");
    MirrorSnapshot s;
    s.path = file;
    Json doc;
    if (!ec && size > kWholeSnapshotBytes) {
        // Too large to hold: read without its rows, which are only looked at.
        s.streamed = true;
        auto read = stream_sync_file(file, [](const std::vector<std::string>&, const std::string&,
                                              std::vector<Json>&) -> Result<void> { return {}; });
        if (!read.ok())
            return AppError::other("Invalid matter payload in " + shown(file) + ": " + read.error().detail());
        doc = std::move(read).value();
    } else {
        TB_TRY(std::string text, files::read_file_whole(file));
        doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded()) return AppError::other("Invalid matter payload in " + shown(file) + ": not JSON");
    }

    Json payload;
    std::optional<std::string> entity_id, operation;
    auto text_member = [&](const char* k, std::optional<std::string>& slot) {
        auto it = doc.find(k);
        if (it == doc.end() || it->is_null()) return true;
        if (!it->is_string()) return false;
        slot = it->get<std::string>();
        return true;
    };
    bool fits = doc.is_object();
    if (fits) {
        std::optional<std::string> type;
        fits = text_member("entity_type", type) && text_member("entity_id", entity_id) &&
               text_member("operation", operation) && text_member("mirrored_at", s.mirrored_at);
    }
    if (fits) {
        if (auto it = doc.find("payload"); it != doc.end()) payload = std::move(*it);
        if (auto it = doc.find("tools"); it != doc.end() && it->is_object()) {
            std::set<std::string> sent;
            std::size_t rows_held = 0;
            for (const auto& [tool_id, work] : it->items()) {
                sent.insert(tool_id);
                if (!work.is_object()) continue;
                // Read here, once: the restore takes the document as read.
                MirrorSnapshot::ToolWork& w = s.tools[tool_id];
                if (auto tables = work.find("tables"); tables != work.end() && tables->is_object())
                    for (const auto& [table, rows] : tables->items())
                        if (rows.is_array()) rows_held += rows.size();
                if (auto read = tb::json::from_value<matter::MatterWorkDocument>(work); read.ok())
                    w.document = std::move(read).value();
                else
                    w.text = work.dump();
            }
            // Too many rows for a batch of copies: taken on its own, a piece
            // at a time, read again from the file then.
            if (rows_held > kStreamedPiece) {
                s.streamed = true;
                for (auto& [tool_id, work] : s.tools)
                    if (work.document) work.document->tables.clear();
            }
            // An older file lists nothing: its absent tools are left as they are.
            if (auto listed = doc.find(kInstalledTools); listed != doc.end() && listed->is_array()) {
                std::vector<std::string> ids;
                for (const auto& t : *listed)
                    if (t.is_string()) ids.push_back(t.get<std::string>());
                s.emptied_tools = travel::tools_sent_empty(ids, sent);
            }
        }
    } else {
        // Not a change file's shape: the whole document is taken for the matter.
        entity_id.reset();
        operation.reset();
        s.mirrored_at.reset();
        payload = doc;
    }

    s.is_delete = operation && text::lower_ascii(*operation) == "delete";
    if (s.is_delete) {
        s.matter_id = entity_id ? *entity_id : files::path_text(file.stem());
        if (!repo::is_plain_record_id(s.matter_id)) return AppError::other("Invalid delete snapshot: " + shown(file));
        return s;
    }
    TB_TRY(auto m, snapshot_to_matter(payload, file));
    s.matter_id = m.id;
    s.matter = std::move(m);
    return s;
}

Standing standing_of(const MatterSyncStamp& local, bool pending_here, const std::optional<ExchangedCopy>& base,
                     const matter::Matter& folder) {
    auto same = [](std::int64_t v1, const std::string& t1, std::int64_t v2, const std::string& t2) {
        return v1 == v2 && same_instant(t1, t2);
    };
    if (same(local.sync_version, local.updated_at, folder.sync_version, folder.updated_at)) return Standing::aligned;
    if (base && !local.deleted_at) {
        const bool here =
            pending_here || !same(base->sync_version, base->updated_at, local.sync_version, local.updated_at);
        const bool there = !same(base->sync_version, base->updated_at, folder.sync_version, folder.updated_at);
        if (here && there) return Standing::conflict;
        if (there) return Standing::folder_newer;
        return here ? Standing::here_newer : Standing::aligned;
    }
    // Changed here since a last exchange that left no trace: whether the
    // folder's copy is the one it started from or another side's edit of
    // it, no version number tells; the user does.
    if (pending_here && !local.deleted_at) return Standing::conflict;
    if (folder.sync_version > local.sync_version) return Standing::folder_newer;
    if (folder.sync_version < local.sync_version) return Standing::here_newer;
    return Standing::conflict;
}

Result<std::map<std::string, ExchangedCopy>> bases_told_by(db::Connection& c, std::span<const UnplacedCopy> copies) {
    std::vector<FoundCopy> asked;
    for (const auto& u : copies) {
        const MirrorSnapshot& s = *u.copy;
        if (!s.matter || !s.mirrored_at || s.matter->sync_version > u.local.sync_version) continue;
        if (s.matter->sync_version == u.local.sync_version && same_instant(s.matter->updated_at, u.local.updated_at))
            continue;
        asked.push_back(FoundCopy{s.matter_id, *s.mirrored_at, s.matter->sync_version, s.matter->updated_at});
    }
    TB_TRY(const auto ours, written_here(c, asked));
    std::map<std::string, ExchangedCopy> out;
    for (const auto& u : copies)
        if (ours.count(u.copy->matter_id))
            out.emplace(u.copy->matter_id, ExchangedCopy{u.copy->matter->sync_version, u.copy->matter->updated_at});
    return out;
}

Result<std::map<std::string, ExchangedCopy>> bases_to_judge_by(db::Connection& c, std::span<const CopyToJudge> copies) {
    std::vector<UnplacedCopy> asked;
    for (const auto& j : copies) {
        if (!j.copy->matter) continue;
        if (j.base && standing_of(j.local, j.pending_here, j.base, *j.copy->matter) != Standing::conflict) continue;
        asked.push_back(UnplacedCopy{j.copy, j.local});
    }
    return bases_told_by(c, asked);
}

void read_copies_under(std::vector<ChangeFile>& changes, const fs::path& root) {
    for (auto& f : changes) {
        if (!f.is_matter()) continue;
        const fs::path file = root / f.relative_path();
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        auto s = read_snapshot(file);
        if (!s.ok()) continue;
        // Only the matter's own stamp is wanted from it.
        s.value().tools.clear();
        s.value().emptied_tools.clear();
        f.there = std::move(s).value();
    }
}

Result<void> find_told_bases(db::Connection& c, std::vector<ChangeFile>& changes) {
    std::vector<ChangeFile*> judged;
    std::vector<CopyToJudge> copies;
    for (auto& f : changes) {
        if (!f.whole || !f.matter || !f.there || f.there->is_delete || f.there->matter_id != f.entity_id) continue;
        judged.push_back(&f);
        copies.push_back(CopyToJudge{&*f.there, MatterSyncStamp{f.matter->updated_at, f.matter->sync_version,
                                                                f.matter->deleted_at},
                                     true, f.base});
    }
    TB_TRY(const auto bases, bases_to_judge_by(c, copies));
    for (ChangeFile* f : judged)
        if (auto b = bases.find(f->entity_id); b != bases.end()) f->base = b->second;
    return {};
}

Result<void> note_run_writing(AppState& state, const std::string& at) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return note_run_writing(c, at); });
}

Result<void> note_run_recorded(AppState& state, const std::string& at) {
    TB_TRY(auto db, state.lock_db());
    return db::in_transaction(db.conn(), [&](db::Connection& c) { return note_run_recorded(c, at); });
}

Delivery judge_delivery(const ChangeFile& change, const std::optional<MirrorSnapshot>& there) {
    if (!change.is_matter() || !there) return Delivery::write;
    if (change.matter) {
        const auto& mine = *change.matter;
        if (there->is_delete)
            // A deletion pushed after this edit was made wins, as it does on import.
            return instant(there->mirrored_at) >= instant(mine.updated_at) && there->mirrored_at
                       ? Delivery::superseded
                       : Delivery::write;
        // The change is pending, so this side has changed the matter (one
        // that is no longer live here goes as recorded, judged by its version).
        const MatterSyncStamp stamp{mine.updated_at, mine.sync_version, mine.deleted_at};
        switch (standing_of(stamp, change.whole, change.base, *there->matter)) {
            case Standing::conflict: return Delivery::held;
            case Standing::folder_newer: return Delivery::superseded;
            case Standing::aligned:
            case Standing::here_newer: return Delivery::write;
        }
        return Delivery::write;
    }
    if (text::lower_ascii(change.operation) == "delete" && change.local && !there->is_delete &&
        there->matter->sync_version > change.local->sync_version)
        return Delivery::superseded;  // an edit made elsewhere after ours outlives the deletion
    return Delivery::write;
}

Result<fs::path> change_file_target(const fs::path& data_folder, const ChangeFile& change) {
    const fs::path target = data_folder / change.entity_type / (change.entity_id + ".json");
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return AppError::io(shown(target.parent_path()) + ": " + ec.message());
    return target;
}

Result<fs::path> write_change_file(const fs::path& data_folder, const ChangeFile& change) {
    TB_TRY(fs::path target, change_file_target(data_folder, change));
    TB_TRY_VOID(files::write_file_replacing(target, change.text));
    return target;
}

Result<std::vector<MirrorSnapshot>> read_matter_snapshots(const fs::path& root) {
    const fs::path folder = root / kDataFolder / "matter";
    std::vector<MirrorSnapshot> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    fs::directory_iterator it(folder, ec), end;
    if (ec) return AppError::io(shown(folder) + ": " + ec.message());
    std::vector<fs::path> files;
    for (; it != end; it.increment(ec)) {
        if (ec) return AppError::io(shown(folder) + ": " + ec.message());
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->path().extension() != ".json") continue;
        files.push_back(it->path());
    }
    // The files are read and parsed side by side (nothing here needs the
    // database), and taken in listing order.
    std::vector<std::optional<Result<MirrorSnapshot>>> read(files.size());
    {
        std::atomic<std::size_t> next{0};
        auto reader = [&] {
            const LongWork long_work;
            for (std::size_t i; (i = next.fetch_add(1)) < files.size();) {
                // Nothing thrown may leave a reading thread: it is this file's failure.
                try {
                    read[i].emplace(read_snapshot(files[i]));
                } catch (const std::exception& e) {
                    read[i].emplace(AppError::other("Invalid matter payload in " + shown(files[i]) + ": " + e.what()));
                }
            }
        };
        const std::size_t helpers =
            std::min<std::size_t>({kSnapshotReaders - 1, files.size() / kSnapshotsAReader, std::max(1u, std::thread::hardware_concurrency()) - 1});
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(reader);
        reader();
        for (auto& t : threads) t.join();
    }
    // A file that cannot be used is named, under the matter it is named after.
    auto refused = [&](std::size_t i, std::string why) {
        MirrorSnapshot r;
        r.path = files[i];
        r.matter_id = std::string(utf8::first_chars(utf8::sanitize(files::path_text(files[i].stem())), 64));
        r.refused = std::move(why);
        out.push_back(std::move(r));
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto& s = *read[i];
        if (!s.ok()) {
            report(s.error().message() + "; passed over");
            refused(i, "The folder's copy could not be read: " + s.error().message());
            continue;
        }
        // A file named after one matter that holds another is no copy of either.
        if (s.value().matter_id != files::path_text(files[i].stem())) {
            report("the copy " + shown(files[i]) + " holds another matter (" + s.value().matter_id.substr(0, 64) +
                   "); passed over");
            refused(i, "The folder's copy " + shown(files[i]) + " holds another matter (" +
                           s.value().matter_id.substr(0, 64) + ")");
            continue;
        }
        out.push_back(std::move(s).value());
    }
    return out;
}

namespace {

enum class Take { import, remove, skip, in_step, conflict };

// `pending_here` and `base` as for standing_of.
Take judge_snapshot(const MirrorSnapshot& s, const std::optional<MatterSyncStamp>& local, bool pending_here = false,
                    const std::optional<ExchangedCopy>& base = std::nullopt) {
    if (s.is_delete) {
        if (!local || local->deleted_at) return Take::skip;
        if (!s.mirrored_at || s.mirrored_at->empty()) return Take::remove;
        return instant(s.mirrored_at) < instant(local->updated_at) ? Take::skip : Take::remove;
    }
    if (!local) return Take::import;
    // Only a copy changed in the folder alone replaces the local row; one
    // changed on both sides stays apart until the user picks (the drift
    // reports it).
    switch (standing_of(*local, pending_here, base, *s.matter)) {
        case Standing::folder_newer: return Take::import;
        case Standing::conflict: return Take::conflict;
        case Standing::aligned: return Take::in_step;
        case Standing::here_newer: return Take::skip;
    }
    return Take::skip;
}

Exchanged exchanged_of(const matter::Matter& m) { return Exchanged{m.id, ExchangedCopy{m.sync_version, m.updated_at}}; }

// A refusal of a tool's work from the copier, which names a package, said
// of the folder's copy the work came in.
template <class T>
Result<T> in_the_copy(Result<T> r) {
    if (r.ok()) return r;
    return travel::said_of_the_copy(std::move(r).error());
}

// The work of the copy's tools as it is restored here, a tool this
// installation does not have passed over. `replaces`: the copy is newer than
// the local row, so its tools' work stands for all of theirs.
std::vector<travel::WorkToRestore> works_of(const MirrorSnapshot& s, bool replaces,
                                            const travel::PlacedDocuments* documents) {
    std::vector<travel::WorkToRestore> out;
    for (const auto& [tool_id, work] : s.tools)
        if (published::publishes_matter_work(tool_id))
            out.push_back(travel::WorkToRestore{tool_id, s.matter->id, work.text, documents, replaces, false,
                                                work.document ? &*work.document : nullptr});
    return out;
}

// A copy too large to hold, its tools' work taken a piece at a time: each
// work by its place, and the documents without their rows.
struct WorksInPieces {
    std::vector<std::unique_ptr<travel::WorkInPieces>> works;
    std::map<std::string, std::size_t> at;  // tool id -> its work
    std::vector<const matter::MatterWorkDocument*> headers;
};

Result<void> open_works_in_pieces(const MirrorSnapshot& s, travel::WorkLayout& layout, WorksInPieces& out) {
    for (const auto& [tool_id, work] : s.tools) {
        // A tool this installation does not have is passed over, as for any copy.
        if (!published::publishes_matter_work(tool_id)) continue;
        if (!work.document)
            return travel::unusable_in_copy(tool_id, "it does not read as a tool's work");
        out.at[tool_id] = out.works.size();
        out.works.push_back(std::make_unique<travel::WorkInPieces>(tool_id, s.matter->id, true, layout));
        out.headers.push_back(&*work.document);
    }
    return {};
}

// The copy's rows read again from its file, each piece handed to the work it belongs to.
travel::PieceStream rows_in_pieces(const MirrorSnapshot& s, const WorksInPieces& w) {
    return [&s, &w](const travel::PieceSink& sink) -> Result<void> {
        auto read = stream_sync_file(s.path, [&](const std::vector<std::string>& wild, const std::string& table,
                                                 std::vector<Json>& rows) -> Result<void> {
            auto it = wild.empty() ? w.at.end() : w.at.find(wild.front());
            if (it == w.at.end()) return {};
            return sink(it->second, table, rows);
        });
        if (!read.ok()) return std::move(read).error();
        return {};
    };
}

// Every piece checked on `reader` as the tool's save checks its rows, then
// the rest of each document; nothing is written.
Result<void> check_works_in_pieces(db::Connection& reader, const MirrorSnapshot& s, WorksInPieces& w) {
    TB_TRY_VOID(rows_in_pieces(s, w)([&](std::size_t i, const std::string& table, std::vector<Json>& rows) {
        return w.works[i]->check(reader, table, rows);
    }));
    for (std::size_t i = 0; i < w.works.size(); ++i) TB_TRY_VOID(w.works[i]->checked(reader, *w.headers[i], {}));
    return {};
}

// What a copy must pass before any of it is written, checked on a reader
// with nothing written, in the words its take would refuse it with: the
// matter as it arrives, then each tool's work, row by row as the tool's save
// checks it (a copy too large to hold read from its file a piece at a time,
// as its take reads it).
Result<void> check_arriving_copy(db::Connection& reader, const MirrorSnapshot& s) {
    if (!s.matter) return AppError::validation("The folder's copy of matter " + s.matter_id + " holds no matter");
    TB_TRY_VOID(repo::check_arriving_matter(*s.matter));
    travel::WorkLayout layout;
    if (!s.streamed) return in_the_copy(travel::check_matter_works(reader, works_of(s, true, nullptr), layout));
    WorksInPieces w;
    TB_TRY_VOID(open_works_in_pieces(s, layout, w));
    return in_the_copy(check_works_in_pieces(reader, s, w));
}

// The matter, then each tool's work that came with it; a tool this
// installation does not have is passed over. `replaces`: the copy is newer
// than the local row, so its tools' work stands for all of theirs.
Result<void> import_one(db::Connection& c, const MirrorSnapshot& s, bool replaces, travel::WorkLayout* layout = nullptr) {
    const matter::Matter& m = *s.matter;
    TB_TRY(auto owner, repo::choose_import_profile(c, m.profile_id));
    TB_TRY_VOID(repo::import_matter_snapshot(c, m, owner));
    const Exchanged taken[] = {exchanged_of(m)};
    TB_TRY_VOID(record_exchanged(c, taken, db::now_rfc3339()));
    std::optional<travel::WorkLayout> own_layout;
    if (!layout) layout = &own_layout.emplace();
    const travel::PlacedDocuments none;
    for (const auto& one : works_of(s, replaces, &none))
        TB_TRY_VOID(in_the_copy(travel::restore_matter_works(c, std::span(&one, 1), *layout)));
    if (!replaces || s.emptied_tools.empty()) return {};
    std::vector<travel::WorkToRestore> emptied;
    for (const auto& tool_id : s.emptied_tools) emptied.push_back(travel::WorkToRestore::nothing(tool_id, m.id));
    TB_TRY_VOID(in_the_copy(travel::restore_matter_works(c, emptied, *layout)));
    return {};
}

// Many newer copies at once: each matter's own row, then the work of all
// their tools together, a statement a table. All or nothing.
Result<void> import_many(db::Connection& c, std::span<const MirrorSnapshot* const> taken, travel::WorkLayout& layout) {
    std::map<std::optional<std::string>, std::string> owners;  // the copy's profile -> the owner here
    std::vector<repo::MatterToImport> rows;
    std::vector<travel::WorkToRestore> works;
    std::vector<Exchanged> bases;
    for (const MirrorSnapshot* s : taken) {
        const matter::Matter& m = *s->matter;
        auto owner = owners.find(m.profile_id);
        if (owner == owners.end()) {
            TB_TRY(auto chosen, repo::choose_import_profile(c, m.profile_id));
            owner = owners.emplace(m.profile_id, std::move(chosen)).first;
        }
        rows.push_back(repo::MatterToImport{&m, owner->second});
        bases.push_back(exchanged_of(m));
        for (auto& one : works_of(*s, true, nullptr)) works.push_back(one);
        for (const auto& tool_id : s->emptied_tools) works.push_back(travel::WorkToRestore::nothing(tool_id, m.id));
    }
    TB_TRY_VOID(repo::import_matter_snapshots(c, rows));
    if (!works.empty()) TB_TRY_VOID(in_the_copy(travel::restore_matter_works(c, works, layout)));
    TB_TRY_VOID(record_exchanged(c, bases, db::now_rfc3339()));
    return {};
}

struct LocalRow {
    MatterSyncStamp stamp;
    std::string title;
};

// The local rows of the matters, by id, read with one statement.
Result<std::map<std::string, LocalRow>> local_rows(db::Connection& c, const std::vector<std::string>& ids) {
    std::map<std::string, LocalRow> out;
    TB_TRY_VOID(c.query("SELECT id, updated_at, sync_version, deleted_at, title FROM matters WHERE id IN (SELECT value "
                        "FROM json_each(?1))",
                        [&](const db::Row& r) {
                            out.emplace(r.text(0), LocalRow{MatterSyncStamp{r.text(1), r.int64(2), r.opt_text(3)}, r.text(4)});
                        },
                        Json(ids).dump()));
    return out;
}

// The bases the copies tell for matters here that have none recorded, or
// whose copy stands against the one recorded as a conflict
// (bases_to_judge_by), by matter id.
Result<std::map<std::string, ExchangedCopy>> told_bases(db::Connection& c, std::span<const MirrorSnapshot> snapshots,
                                                        const std::map<std::string, LocalRow>& rows,
                                                        const std::map<std::string, ExchangedCopy>& bases,
                                                        const std::set<std::string>& pending) {
    std::vector<CopyToJudge> copies;
    for (const auto& s : snapshots) {
        auto r = rows.find(s.matter_id);
        if (r == rows.end() || !s.matter) continue;
        std::optional<ExchangedCopy> base;
        if (auto b = bases.find(s.matter_id); b != bases.end()) base = b->second;
        copies.push_back(CopyToJudge{&s, r->second.stamp, pending.count(s.matter_id) > 0, base});
    }
    return bases_to_judge_by(c, copies);
}

// How a batch writes the newer copies it takes.
enum class Writing {
    together_or_each,  // all together in a savepoint; when that fails, each in a savepoint of its own
    // All together in the caller's transaction, which the caller undoes
    // whole when that fails (`together_failed`): a savepoint would copy every
    // page the batch changes aside first, for an undo that is rarely needed.
    together,
    each,  // each in a savepoint of its own, one that cannot be taken passed over
};

Result<ImportCounts> apply_snapshots_writing(db::Connection& c, std::span<const MirrorSnapshot> snapshots,
                                             travel::WorkLayout* layout, Writing writing,
                                             bool* together_failed = nullptr) {
    std::optional<travel::WorkLayout> own_layout;
    if (!layout) layout = &own_layout.emplace();
    ImportCounts n;
    std::vector<std::string> ids;
    for (const auto& s : snapshots) ids.push_back(s.matter_id);
    TB_TRY(const auto rows, local_rows(c, ids));
    TB_TRY(const auto bases, exchanged_copies(c, ids));
    TB_TRY(const auto pending, matters_with_pending_changes(c, ids));
    TB_TRY(const auto found, told_bases(c, snapshots, rows, bases, pending));
    std::vector<const MirrorSnapshot*> taken;
    std::vector<Exchanged> in_step;  // copies in step with no base of their own yet, or another
    // A base told by a copy written here is kept from now on.
    for (const auto& [matter_id, copy] : found) in_step.push_back(Exchanged{matter_id, copy});
    // The local title when the matter is here; else the copy's, as a title
    // may be shown (it was not checked: it may be what made the copy unusable).
    auto title_of = [&](const MirrorSnapshot& s) -> std::string {
        if (auto it = rows.find(s.matter_id); it != rows.end()) return it->second.title;
        if (!s.matter) return s.matter_id;
        const std::string shown = utf8::sanitize(text::drop_control_chars(s.matter->title));
        return std::string(utf8::first_chars(shown, text::kMaxTitleChars));
    };
    for (const auto& s : snapshots) {
        if (s.refused) {
            ++n.skipped;
            n.left_aside.push_back(SkippedMatter{s.matter_id, title_of(s), *s.refused});
            continue;
        }
        std::optional<MatterSyncStamp> local;
        if (auto it = rows.find(s.matter_id); it != rows.end()) local = it->second.stamp;
        std::optional<ExchangedCopy> base;
        if (auto f = found.find(s.matter_id); f != found.end()) base = f->second;
        else if (auto it = bases.find(s.matter_id); it != bases.end()) base = it->second;
        switch (judge_snapshot(s, local, pending.count(s.matter_id) > 0, base)) {
            case Take::skip: ++n.skipped; break;
            case Take::in_step:
                ++n.skipped;
                if (!base || base->sync_version != s.matter->sync_version ||
                    !same_instant(base->updated_at, s.matter->updated_at))
                    in_step.push_back(exchanged_of(*s.matter));
                break;
            case Take::conflict:
                ++n.skipped;
                n.left_aside.push_back(SkippedMatter{s.matter_id, title_of(s), kConflictSkipReason});
                break;
            case Take::remove:
                TB_TRY_VOID(mark_matter_deleted(c, s.matter_id));
                ++n.deleted;
                break;
            case Take::import:
                if (s.streamed) n.streamed.push_back(&s);
                else taken.push_back(&s);
                break;
        }
    }
    // All the newer copies together; when one of them cannot be taken, each
    // is taken on its own, so that only that one is passed over.
    std::size_t imported = 0;
    if (writing == Writing::together) {
        if (!taken.empty())
            if (auto all = import_many(c, taken, *layout); !all.ok()) {
                if (together_failed) *together_failed = true;
                return std::move(all).error();
            }
        imported = taken.size();
    } else {
        auto passed_over = [&](std::size_t i, const AppError& why) {
            report("the copy of matter " + taken[i]->matter_id + " could not be taken: " + why.message() +
                   "; passed over");
            n.left_aside.push_back(SkippedMatter{taken[i]->matter_id, title_of(*taken[i]),
                                                 "The folder's copy could not be taken: " + why.message()});
        };
        auto one = [&](db::Connection& inner, std::size_t i) { return import_one(inner, *taken[i], true, layout); };
        if (writing == Writing::each) {
            // As write_together_or_each does once the lot has failed.
            for (std::size_t i = 0; i < taken.size(); ++i) {
                TB_TRY(auto sp, db::Transaction::begin(c));
                if (auto r = one(c, i); !r.ok()) {
                    sp.rollback();
                    passed_over(i, r.error());
                    continue;
                }
                TB_TRY_VOID(sp.commit());
                ++imported;
            }
        } else {
            TB_TRY(imported, write_together_or_each(
                                 c, taken.size(), [&](db::Connection& inner) { return import_many(inner, taken, *layout); },
                                 one, passed_over));
        }
    }
    n.imported += imported;
    n.skipped += taken.size() - imported;
    TB_TRY_VOID(record_exchanged(c, in_step, db::now_rfc3339()));
    return n;
}

}  // namespace

Result<ImportCounts> apply_snapshots(db::Connection& c, std::span<const MirrorSnapshot> snapshots,
                                     travel::WorkLayout* layout) {
    const db::KeepingVersions keeping;
    TB_TRY(auto n, apply_snapshots_writing(c, snapshots, layout, Writing::together_or_each));
    // A copy too large for one transaction is never taken in the caller's:
    // it waits for a run, which takes it in pieces.
    for (const MirrorSnapshot* big : n.streamed) {
        ++n.skipped;
        n.left_aside.push_back(SkippedMatter{big->matter_id, big->matter_id,
                                             "The folder's copy is taken a piece at a time, by a sync run"});
    }
    n.streamed.clear();
    return n;
}

Result<ImportCounts> apply_snapshots_in_batches(AppState& state, std::span<const MirrorSnapshot> snapshots) {
    const LongWork long_work;
    const db::KeepingVersions keeping;
    travel::WorkLayout layout;
    ImportCounts n;
    for (std::size_t from = 0; from < snapshots.size();) {
        const std::size_t to = std::min(snapshots.size(), from + kImportBatch);
        const auto batch = snapshots.subspan(from, to - from);
        TB_TRY(auto db, state.lock_db());
        bool together_failed = false;
        auto counts = db::in_transaction(db.conn(), [&](db::Connection& c) {
            return apply_snapshots_writing(c, batch, &layout, Writing::together, &together_failed);
        });
        // A copy of the batch could not be taken: the batch was undone
        // whole, and is written again, still under the writer, each copy
        // on its own, so that only that one is passed over.
        if (!counts.ok() && together_failed)
            counts = db::in_transaction(db.conn(), [&](db::Connection& c) {
                return apply_snapshots_writing(c, batch, &layout, Writing::each);
            });
        TB_TRY(auto got, std::move(counts));
        n.imported += got.imported;
        n.skipped += got.skipped;
        n.deleted += got.deleted;
        for (auto& m : got.left_aside) n.left_aside.push_back(std::move(m));
        for (const MirrorSnapshot* big : got.streamed) n.streamed.push_back(big);
        from = to;
    }
    // The copies too large to hold, each on its own, a piece at a time.
    for (const MirrorSnapshot* big : n.streamed) {
        auto taken = take_streamed_snapshot(state, *big, false);
        if (taken.ok()) {
            ++n.imported;
            continue;
        }
        report("the copy of matter " + big->matter_id + " could not be taken: " + taken.error().message() +
               "; passed over");
        ++n.skipped;
        const std::string shown_title = utf8::sanitize(text::drop_control_chars(big->matter->title));
        n.left_aside.push_back(SkippedMatter{big->matter_id, std::string(utf8::first_chars(shown_title, text::kMaxTitleChars)),
                                             "The folder's copy could not be taken: " + taken.error().message()});
    }
    n.streamed.clear();
    return n;
}

Result<MatterMirrorDrift> compute_mirror_drift(db::Connection& c, const fs::path& root, const std::string& matter_id) {
    MatterMirrorDrift d;
    TB_TRY(auto local, get_matter_sync_stamp(c, matter_id));
    if (local) {
        d.local_updated_at = local->updated_at;
        d.local_sync_version = local->sync_version;
    }
    const fs::path file = matter_snapshot_path(root, matter_id);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        d.recommendation = "No mirror copy — sync now to push local changes.";
        return d;
    }
    TB_TRY(auto s, read_snapshot_of(root, matter_id));
    d.has_mirror = true;
    if (s.is_delete) {
        // A deletion carries no matter: it wins exactly when the import would apply it.
        d.mirror_would_win = judge_snapshot(s, local) == Take::remove;
        d.recommendation = d.mirror_would_win ? "Mirror is newer — pull from mirror or sync now to merge."
                                              : "Local and mirror are aligned.";
        return d;
    }
    const auto& m = *s.matter;
    d.mirror_updated_at = m.updated_at;
    d.mirror_sync_version = m.sync_version;
    // The same checks the pull and the run make before they write any of it.
    if (auto checked = check_arriving_copy(c, s); !checked.ok()) d.mirror_refused = checked.error().message();
    if (!local) {
        d.mirror_would_win = true;
        d.recommendation = "Mirror is newer — pull from mirror or sync now to merge.";
        return d;
    }
    TB_TRY(auto base, exchanged_copy(c, matter_id));
    TB_TRY(const auto pending, matters_with_pending_changes(c, {matter_id}));
    {
        const CopyToJudge copy[] = {{&s, *local, !pending.empty(), base}};
        TB_TRY(const auto told, bases_to_judge_by(c, copy));
        if (auto it = told.find(matter_id); it != told.end()) base = it->second;
    }
    const Standing standing = standing_of(*local, !pending.empty(), base, m);
    d.mirror_would_win = standing == Standing::folder_newer;
    d.has_conflict = standing == Standing::conflict;
    switch (standing) {
        case Standing::conflict: d.recommendation = kConflictAdvice; return d;
        case Standing::folder_newer:
            d.recommendation = "Mirror is newer — pull from mirror or sync now to merge.";
            return d;
        case Standing::here_newer:
            d.recommendation = "Local is newer — sync now to push your changes to the folder.";
            return d;
        case Standing::aligned: break;
    }
    d.recommendation = "Local and mirror are aligned.";
    // The folder's copy is ours, but another installation holds back a
    // change it made meanwhile: the conflict shows here too.
    const fs::path held = held_change_path(root, matter_id);
    if (!fs::is_regular_file(held, ec)) return d;
    auto h = read_snapshot(held);
    if (!h.ok() || !h.value().matter || h.value().matter_id != matter_id) return d;
    const auto& theirs = *h.value().matter;
    if (theirs.sync_version == m.sync_version && same_instant(theirs.updated_at, m.updated_at)) return d;
    TB_TRY(const bool ours, held_here(c, matter_id));
    if (ours) return d;
    d.has_conflict = true;
    d.recommendation = kConflictElsewhereAdvice;
    return d;
}

Result<MirrorSnapshot> read_snapshot_of(const fs::path& root, const std::string& matter_id) {
    const fs::path file = matter_snapshot_path(root, matter_id);
    TB_TRY(auto s, read_snapshot(file));
    // The file is named after one matter; what it holds must be that matter.
    if (s.matter_id != matter_id)
        return AppError::validation("The mirror copy " + shown(file) + " holds another matter (" + s.matter_id +
                                    "); nothing was changed.");
    return s;
}

Result<void> take_snapshot(db::Connection& c, const MirrorSnapshot& s, const std::string& at) {
    // The copy comes with the version it carries.
    const db::KeepingVersions keeping;
    // Its rows were never read: only take_streamed_snapshot takes it.
    if (s.streamed && !s.is_delete)
        return AppError::validation("The folder's copy of matter " + s.matter_id + " is taken a piece at a time");
    if (s.is_delete) {
        TB_TRY_VOID(mark_matter_deleted(c, s.matter_id));
    } else {
        // The user chose this copy: its tools' work stands for all of theirs
        // here, whatever the versions (import_one makes it the base).
        TB_TRY_VOID(import_one(c, s, true));
    }
    TB_TRY_VOID(c.execute("UPDATE sync_outbox SET status = 'processed', processed_at = ?1 WHERE status = 'pending' AND "
                          "((entity_type = 'matter' AND entity_id = ?2) OR (entity_type = 'matter_tool_data' AND "
                          "substr(entity_id, 1, length(?2) + 2) = ?2 || '__'))",
                          at, s.matter_id));
    return {};
}

Result<bool> pull_matter_snapshot(AppState& state, const fs::path& root, const std::string& matter_id) {
    const fs::path file = matter_snapshot_path(root, matter_id);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    TB_TRY(auto snap, read_snapshot_of(root, matter_id));
    bool settles_held = false;
    if (snap.streamed && !snap.is_delete) {
        // Too large to hold: its rows are taken a piece at a time.
        TB_TRY_VOID(take_streamed_snapshot(state, snap, true, [&](db::Connection& c) -> Result<void> {
            TB_TRY(settles_held, held_change_is_ours(c, root, matter_id));
            return {};
        }));
    } else {
        TB_TRY(auto db, state.lock_db());
        TB_TRY_VOID(db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
            TB_TRY(settles_held, held_change_is_ours(c, root, matter_id));
            return take_snapshot(c, snap, db::now_rfc3339());
        }));
    }
    // Our own held change is settled by taking the mirror's copy; another
    // installation's waits for that installation.
    if (settles_held) clear_held_change(root, matter_id);
    return true;
}

Result<void> keep_local_copy(db::Connection& c, const fs::path& root, const std::string& matter_id,
                             SyncEventSink& sink) {
    // The matter is stamped here with the version it goes out with.
    const db::KeepingVersions keeping;
    TB_TRY(auto local, get_matter_sync_stamp(c, matter_id));
    if (!local || local->deleted_at) return AppError::validation("The matter " + matter_id + " is not here to keep.");
    std::int64_t above = local->sync_version;
    const std::string now = db::now_rfc3339();
    std::error_code ec;
    if (fs::is_regular_file(matter_snapshot_path(root, matter_id), ec)) {
        TB_TRY(auto there, read_snapshot_of(root, matter_id));
        if (there.matter) {
            above = std::max(above, there.matter->sync_version);
            // The folder's copy has been seen and is overruled: the next
            // run writes this one over it.
            const Exchanged seen[] = {exchanged_of(*there.matter)};
            TB_TRY_VOID(record_exchanged(c, seen, now));
        }
    }
    TB_TRY_VOID(c.execute("UPDATE matters SET sync_version = ?1, updated_at = ?2 WHERE id = ?3", above + 1, now,
                          matter_id));
    TB_TRY(matter::Matter m, repo::read_matter(c, matter_id));
    return record_change(c, ChangeRecord{"matter", matter_id, "update", tb::json::to_text_sorted(m)}, sink);
}

fs::path held_change_path(const fs::path& root, const std::string& matter_id) {
    return root / kDataFolder / "held" / (matter_id + ".json");
}

void leave_held_change(const fs::path& root, const ChangeFile& change, const std::string& part_infix) {
    if (!change.is_matter() || !change.matter) return;
    const fs::path target = held_change_path(root, change.entity_id);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // Only a signal for the other side: a failure holds nothing back.
    files::FilesReplacing writer(part_infix);
    if (ec || !writer.add(target, change.text).ok() || !writer.finish().ok())
        report("the held change of matter " + change.entity_id + " could not be left in the folder");
}

void clear_held_change(const fs::path& root, const std::string& matter_id) {
    std::error_code ec;
    fs::remove(held_change_path(root, matter_id), ec);
}

Result<bool> held_change_is_ours(db::Connection& c, const fs::path& root, const std::string& matter_id) {
    const fs::path held = held_change_path(root, matter_id);
    std::error_code ec;
    if (!fs::is_regular_file(held, ec)) return false;
    auto h = read_snapshot(held);
    if (!h.ok() || !h.value().matter || h.value().matter_id != matter_id) return false;
    TB_TRY(const bool left_here, held_here(c, matter_id));
    if (left_here) return true;
    TB_TRY(auto local, get_matter_sync_stamp(c, matter_id));
    return local && local->sync_version == h.value().matter->sync_version &&
           same_instant(local->updated_at, h.value().matter->updated_at);
}

Result<void> take_streamed_snapshot(AppState& state, const MirrorSnapshot& s, bool chosen,
                                    const std::function<Result<void>(db::Connection&)>& in_last) {
    const LongWork long_work;
    const db::KeepingVersions keeping;
    if (!s.matter) return AppError::validation("The folder's copy of matter " + s.matter_id + " holds no matter");
    const matter::Matter& m = *s.matter;
    // Refused before any piece is written, in the words the last write would use.
    TB_TRY_VOID(repo::check_arriving_matter(m));
    travel::WorkLayout layout;
    WorksInPieces pieces;
    TB_TRY_VOID(open_works_in_pieces(s, layout, pieces));
    auto& works = pieces.works;
    // Taken only while it stands as a change in the folder alone, unless chosen.
    auto still_taken = [&](db::Connection& c) -> Result<void> {
        if (chosen) return {};
        TB_TRY(auto local, get_matter_sync_stamp(c, m.id));
        TB_TRY(auto base, exchanged_copy(c, m.id));
        TB_TRY(const auto pending, matters_with_pending_changes(c, {m.id}));
        if (judge_snapshot(s, local, !pending.empty(), base) != Take::import)
            return AppError::validation("The matter changed here while the folder's copy was being taken; the next "
                                        "sync run looks at it again");
        return {};
    };
    const travel::PieceStream stream = rows_in_pieces(s, pieces);
    {
        TB_TRY(auto reader, read_db(state));
        db::Connection& c = reader.conn();
        TB_TRY_VOID(still_taken(c));
        TB_TRY_VOID(in_the_copy(check_works_in_pieces(c, s, pieces)));
        // A tool the copy lists as the sender's but brings nothing of keeps
        // nothing there: its rows here go too, in pieces like the rest.
        for (const auto& tool_id : s.emptied_tools) {
            TB_TRY_VOID(travel::read_matter_work(c, tool_id, m.id, layout));
            works.push_back(travel::WorkInPieces::nothing(tool_id, m.id, layout));
        }
    }
    long_work::UndoJournal journal("the sync of matter " + m.id);
    std::vector<travel::WorkInPieces*> in_work;
    for (auto& w : works) in_work.push_back(w.get());
    auto written = [&]() -> Result<void> {
        TB_TRY_VOID(
            in_the_copy(travel::write_works_in_pieces(state, journal, in_work, kStreamedPiece, stream, still_taken)));
        TB_TRY(auto db, state.lock_db());
        return db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
            TB_TRY_VOID(still_taken(c));
            if (in_last) TB_TRY_VOID(in_last(c));
            TB_TRY(auto owner, repo::choose_import_profile(c, m.profile_id));
            TB_TRY_VOID(repo::import_matter_snapshot(c, m, owner));
            const Exchanged taken[] = {exchanged_of(m)};
            TB_TRY_VOID(record_exchanged(c, taken, db::now_rfc3339()));
            for (auto* w : in_work) TB_TRY_VOID(in_the_copy(w->finish(c, &journal)));
            if (chosen)
                TB_TRY_VOID(c.execute("UPDATE sync_outbox SET status = 'processed', processed_at = ?1 WHERE status = "
                                      "'pending' AND ((entity_type = 'matter' AND entity_id = ?2) OR (entity_type = "
                                      "'matter_tool_data' AND substr(entity_id, 1, length(?2) + 2) = ?2 || '__'))",
                                      db::now_rfc3339(), m.id));
            return journal.stand(c);
        });
    }();
    if (!written.ok()) {
        if (auto back = journal.take_back(state); !back.ok())
            report("the copy of matter " + m.id + " could not be taken back now (" + back.error().message() +
                   "); the next start takes it back");
        return std::move(written).error();
    }
    if (auto forgotten = journal.forget(state); !forgotten.ok())
        report("the journal of the copy of matter " + m.id + " stays until the next start");
    return {};
}

}  // namespace tb::sync
