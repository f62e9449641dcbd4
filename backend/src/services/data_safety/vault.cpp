#include "services/data_safety/vault.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <iostream>
#include <set>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/file_names.hpp"
#include "base/home_folder.hpp"
#include "base/hold_points.hpp"
#include "base/long_work.hpp"
#include "base/private_files.hpp"
#include "base/text_trim.hpp"
#include "db/app_meta.hpp"
#include "json/describe.hpp"
#include "json/pretty.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "repositories/sqlite/tool_data.hpp"
#include "services/data_safety/backup.hpp"
#include "services/data_safety/clock.hpp"
#include "services/data_safety/folders.hpp"
#include "services/data_safety/record_change.hpp"
#include "services/read_db.hpp"

namespace tb::data_safety {

namespace {
constexpr const char* kMirrorOff = "Data safety is disabled in Settings.";
}  // namespace

// One "Current" or "History" file, written with its keys in byte order.
struct VaultDocument {
    std::string entity_id;
    std::string entity_type;
    std::string operation;
    nlohmann::json payload;  // null for a delete
    std::string saved_at;
};
TB_JSON_RECORD(VaultDocument)

TB_JSON_RECORD_IMPL(DataSafetyStatus, ::tb::json::RecordOptions(), TB_F(enabled), TB_F(vault_path),
                    TB_F(vault_writable), TB_F(last_save_at), TB_F(last_backup_at), TB_F(last_backup_path),
                    TB_F(history_file_count), TB_F(keep_versions), TB_F(auto_backup_hours), TB_F(save_log_path))

TB_JSON_RECORD_IMPL(VaultDocument, ::tb::json::RecordOptions(), TB_F(entity_id), TB_F(entity_type), TB_F(operation),
                    TB_F(payload), TB_F(saved_at))

const std::string_view kSaveLogHeader =
    "timestamp | operation | type | id | note\n"
    "---------------------------------------------\n";

const std::string_view kReadmeText =
    "Tollbrae — Data Safety Vault\n"
    "========================================\n"
    "\n"
    "This folder is your firm's safety net. It is kept where your file manager\n"
    "shows it, so you can open it, copy it, or back it up to a USB drive or a\n"
    "network folder yourself.\n"
    "\n"
    "What lives here\n"
    "---------------\n"
    "Current/     Latest readable copy of each client file, tool data, settings.\n"
    "History/     Previous versions of each record (kept for recovery).\n"
    "Backups/     Full app database ZIP snapshots (complete restore point).\n"
    "SAVE-LOG.txt Running list of every saved change (when, what, which record).\n"
    "\n"
    "Important\n"
    "---------\n"
    "- The live working database is still inside the app's data folder\n"
    "  (~/.local/share/tollbrae unless you chose another). This vault is\n"
    "  the visible, solicitor-friendly mirror so nothing lives only in a hidden\n"
    "  system folder.\n"
    "- After a disaster, restore from the newest ZIP in Backups/ (Settings →\n"
    "  Firm Details → Local backup → How to restore from a backup).\n"
    "- Do not manually edit JSON unless you know what you are doing.\n"
    "\n"
    "You can change this folder path in Settings → Firm Details → Data safety.\n";

namespace {

constexpr std::string_view kEntityTypes[] = {"matter", "matter_tool_data", "matter_file", "settings", "branding"};

std::string_view note_for(std::string_view operation) {
    if (operation == "create") return "created";
    if (operation == "delete") return "deleted";
    return "updated";
}

// An id names a file and a folder of the vault, so it must be one plain path
// component: never empty, ".", "..", and never holding a separator, a drive
// colon or a control character.
bool plain_component(std::string_view id) {
    if (id.empty() || id == "." || id == "..") return false;
    for (unsigned char c : id)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
    return true;
}

// Writes a file only when it does not exist yet (the README and the log
// header are never rewritten).
Result<void> write_if_missing(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec) return {};
    auto r = files::write_new_private_file(path, bytes);
    if (!r.ok() && fs::exists(fs::symlink_status(path, ec))) return {};  // made meanwhile
    return r;
}

// The vault's folders are its owner's alone.
Result<void> create_dirs(const fs::path& p) { return files::create_private_dirs(p); }

// Sets `mode` on `p` when it exists with another.
void keep_mode(const fs::path& p, unsigned mode) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && (st.st_mode & 07777) != mode) ::chmod(p.c_str(), static_cast<mode_t>(mode));
}

// What a history folder holds, read once for each copy: every name (a copy
// saved in a second that has copies already is numbered past them all) and
// the plain files among them, which pruning counts. The kind of an entry
// comes with the listing, so no entry is looked up on its own; a link is
// never a plain file.
struct HistoryListing {
    std::vector<std::string> names;
    std::vector<std::string> files;
};

Result<HistoryListing> list_history(const fs::path& folder) {
    HistoryListing out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code kind_ec;
        const bool link = it->is_symlink(kind_ec);
        if (!kind_ec && !link && it->is_regular_file(kind_ec) && !kind_ec) out.files.push_back(name);
        out.names.push_back(std::move(name));
    }
    if (ec) return io_error_from_errno(ec.value(), files::path_text(folder));
    return out;
}

// The history file name of a save at `stamp`: "<stamp>.json", or, when the
// record was saved in the same second already, "<stamp>_NNN.json" numbered
// past every copy of that second, so both copies stay and names keep sorting
// oldest first.
fs::path free_history_name(const fs::path& folder, const std::vector<std::string>& names, const std::string& stamp) {
    int highest = 0;
    for (const std::string& name : names) {
        if (name.compare(0, stamp.size(), stamp) != 0) continue;
        const std::string rest = name.substr(stamp.size());
        if (rest == ".json") {
            highest = std::max(highest, 1);
        } else if (rest.size() == 9 && rest[0] == '_' && rest.substr(4) == ".json") {
            int n = std::atoi(rest.substr(1, 3).c_str());
            highest = std::max(highest, n);
        }
    }
    if (highest == 0) return folder / (stamp + ".json");
    const int next = std::min(highest + 1, 999);
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%03d.json", next);
    return folder / (stamp + suffix);
}

// Deletes the oldest of a folder's plain files (by name) beyond `keep`.
void prune_history(const fs::path& folder, std::vector<std::string> files, std::uint32_t keep) {
    if (files.size() <= keep) return;
    std::sort(files.begin(), files.end());  // byte order: oldest stamp first
    for (std::size_t i = 0; i < files.size() - keep; ++i) {
        std::error_code ignore;
        fs::remove(folder / files[i], ignore);
    }
}

// How the copies of one "mirror now" run went: its first failure ends it.
struct MirrorRun {
    std::optional<AppError> failure;
};

// The vault's files for one change. What needs the database or the order
// of the commits is settled while the change's transaction is open; the
// files (and the document's text) are made once it has committed.
struct VaultWrite {
    fs::path root;
    std::string operation, entity_type, entity_id;
    std::string saved_at, stamp;
    // The changed record as the change carried it (text), or as a value.
    std::optional<std::string> payload_text;
    std::optional<nlohmann::json> payload;
    std::uint32_t keep_versions = 1;
    // Set for a line of other work (a backup): only the save-log line,
    // with this note, and no copies.
    std::optional<std::string> line_note;
    // Its place among the writes queued (see PendingVaultWrites).
    std::uint64_t seq = 0;
    // Set for the copies of a "mirror now" run, which answers how they went.
    std::shared_ptr<MirrorRun> run;
    // Set for a document read once the writer is let go (ChangeRecord::document),
    // from the database file named.
    DocumentRead document;
    std::string database;
};

std::string save_log_line(std::string_view timestamp, std::string_view operation, std::string_view type,
                          std::string_view id, std::string_view note) {
    std::string line;
    line.reserve(timestamp.size() + operation.size() + type.size() + id.size() + note.size() + 13);
    line.append(timestamp).append(" | ").append(operation).append(" | ").append(type).append(" | ");
    line.append(id).append(" | ").append(note).append("\n");
    return line;
}

// Appends whole lines to the save log at `root`.
Result<void> append_to_save_log(const fs::path& root, std::string_view lines) {
    const fs::path log = root / kSaveLogName;
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return io_error_from_errno(errno, files::path_text(log));
    // One write call, so a line is never interleaved with another writer's.
    ssize_t n;
    do n = ::write(fd, lines.data(), lines.size());
    while (n < 0 && errno == EINTR);
    int err = n < 0 ? errno : (static_cast<std::size_t>(n) != lines.size() ? EIO : 0);
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err) return io_error_from_errno(err, files::path_text(log));
    return {};
}

std::string change_line(const VaultWrite& w) {
    return save_log_line(w.saved_at, w.operation, w.entity_type, w.entity_id, note_for(w.operation));
}

Result<void> append_change_line(const VaultWrite& w) { return append_to_save_log(w.root, change_line(w)); }

// What needs the database or the order of the commits: the settings, the
// checks, the time of the save, `data_safety_last_save_at` and the automatic
// backup check. None when data safety is off. Nothing here touches the
// vault's files: the save-log line and the copies are written once the
// change has committed, in the order of the commits (a change rolled back
// leaves no line).
Result<std::optional<VaultWrite>> prepare_vault_write(db::Connection& conn, const settings::AppSettings& settings,
                                                      std::string_view entity_type, std::string_view entity_id,
                                                      std::string_view operation) {
    const auto& ds = settings.data_safety;
    if (!ds.enabled) return std::optional<VaultWrite>{};

    if (std::find(std::begin(kEntityTypes), std::end(kEntityTypes), entity_type) == std::end(kEntityTypes))
        return AppError::validation("Unknown record type for the vault: " + std::string(entity_type));
    if (operation != "create" && operation != "update" && operation != "delete")
        return AppError::validation("Unknown change for the vault: " + std::string(operation));
    if (!plain_component(entity_id))
        return AppError::validation("Record id cannot name a vault file: " + std::string(entity_id));

    VaultWrite w;
    // A folder the rule refuses (one an older build stored) is never written
    // to: the save stands, and the refusal is reported as the vault's failure.
    TB_TRY(w.root, usable_vault_root(settings, recorded_data_dir(conn)));
    const Timestamp t = now();
    w.saved_at = rfc3339(t);
    w.stamp = file_stamp(t);
    w.operation = std::string(operation);
    w.entity_type = std::string(entity_type);
    w.entity_id = std::string(entity_id);
    w.keep_versions = std::max<std::uint32_t>(ds.keep_versions, 1);
    TB_TRY_VOID(db::set_app_meta(conn, "data_safety_last_save_at", w.saved_at));

    // A save must not fail because the backup could not be made, but the
    // failure must not pass unnoticed either. The backup is made once the
    // save has committed; the line it logs follows this save's.
    auto_backup_after_save(conn, settings, w.root);
    return std::optional<VaultWrite>(std::move(w));
}

Result<std::optional<VaultWrite>> prepare_vault_write(db::Connection& conn, std::string_view entity_type,
                                                      std::string_view entity_id, std::string_view operation) {
    return prepare_vault_write(conn, repo::read_settings_or_default(conn), entity_type, entity_id, operation);
}

// Where one change's files go: its current copy and its history folder,
// both inside the vault (an id that would lead out of it is refused).
struct ChangeFiles {
    fs::path current_dir, current_file, history_dir;
};

Result<ChangeFiles> change_files(const VaultWrite& w) {
    ChangeFiles f;
    f.current_dir = w.root / "Current" / w.entity_type;
    f.current_file = f.current_dir / (w.entity_id + ".json");
    f.history_dir = w.root / "History" / w.entity_type / history_safe_id(w.entity_id);
    if (!files::path_is_inside(w.root, f.current_file) || !files::path_is_inside(w.root, f.history_dir))
        return AppError::validation("Record id cannot name a vault file: " + w.entity_id);
    return f;
}

constexpr const char* kUnreadablePayload = "The changed record is not readable JSON";

// The text of a change's current and history copies.
Result<std::string> document_text(const VaultWrite& w) {
    nlohmann::json payload(nullptr);
    if (w.payload) {
        payload = *w.payload;
    } else if (w.payload_text) {
        payload = nlohmann::json::parse(*w.payload_text, nullptr, false);
        if (payload.is_discarded()) return AppError::other(kUnreadablePayload);
    }
    VaultDocument doc{w.entity_id, w.entity_type, w.operation, std::move(payload), w.saved_at};
    return json::pretty_text(json::to_text_sorted(doc));
}

// One history copy of `text` for a save at `stamp`, under a free name, and
// the folder's oldest plain files beyond `keep` removed.
Result<void> add_history_copy(const fs::path& history_dir, const std::string& stamp, const std::string& text,
                              std::uint32_t keep) {
    TB_TRY(HistoryListing listing, list_history(history_dir));
    const fs::path history_file = free_history_name(history_dir, listing.names, stamp);
    {
        std::error_code ignore;
        fs::remove(history_file, ignore);  // only when a thousand copies share one second
    }
    TB_TRY_VOID(files::write_new_private_file(history_file, text));
    std::string written = history_file.filename().string();
    if (std::find(listing.files.begin(), listing.files.end(), written) == listing.files.end())
        listing.files.push_back(std::move(written));
    prune_history(history_dir, std::move(listing.files), keep);
    return {};
}

// The files: the save-log line, the current copy (removed for a delete), a
// history copy and pruning.
Result<void> write_vault_files(const VaultWrite& w) {
    if (w.line_note) {
        TB_TRY_VOID(ensure_vault_at(w.root));
        return append_save_log(w.root, w.saved_at, w.operation, w.entity_type, w.entity_id, *w.line_note);
    }
    hold_points::reach(kVaultCopiesHold);
    TB_TRY(const std::string text, document_text(w));
    TB_TRY_VOID(ensure_vault_at(w.root));
    TB_TRY(const ChangeFiles f, change_files(w));
    TB_TRY_VOID(append_change_line(w));

    TB_TRY_VOID(create_dirs(f.current_dir));
    if (w.operation == "delete") {
        std::error_code ignore;
        fs::remove(f.current_file, ignore);
    } else {
        TB_TRY_VOID(files::write_private_file_replacing(f.current_file, text));
    }
    TB_TRY_VOID(create_dirs(f.history_dir));
    return add_history_copy(f.history_dir, w.stamp, text, w.keep_versions);
}

Result<void> mirror_value(db::Connection& conn, std::string_view entity_type, std::string_view entity_id,
                          std::string_view operation, const std::optional<nlohmann::json>& payload) {
    TB_TRY(auto write, prepare_vault_write(conn, entity_type, entity_id, operation));
    if (!write) return {};
    write->payload = payload;
    return write_vault_files(*write);
}

// Saves' files waiting to be written, in the order their changes committed
// (the writer puts them here, one commit at a time). Whoever drains them
// writes them in that order, one at a time, so the current copy is always the
// newest and history copies of one second are numbered as they were saved.
struct PendingVaultWrites {
    std::mutex queue_mutex;
    std::deque<VaultWrite> queue;
    std::uint64_t queued = 0;   // writes ever queued; the last one's seq
    std::uint64_t written = 0;  // the seq of the last one written
    std::mutex writing;
};

PendingVaultWrites& pending_writes() {
    static PendingVaultWrites* p = new PendingVaultWrites;  // never destroyed: threads may drain at exit
    return *p;
}

void report_mirror_failure(const AppError& e) {
    std::cerr << "[data_safety] record_change failed: " << e.message() << "\n";
}

// The files of a run of changes that waited together, written as the changes
// written one by one would leave them: every save-log line in commit order,
// the newest current copy of each record, and in each history folder the
// copies its pruning keeps, under the names they would have been given. A
// copy that a later change of the run replaces or prunes is never written,
// so a stop after thousands of saves of one record writes a few dozen files,
// not thousands (each written, then renamed over or removed).
void write_changes_together(std::vector<VaultWrite>& writes) {
    struct Change {
        const VaultWrite* w;
        ChangeFiles files;
        bool logged = true;
    };
    std::vector<Change> changes;
    changes.reserve(writes.size());
    // Each vault's lines, in commit order, and the changes they log.
    struct VaultLines {
        std::optional<AppError> unusable;
        std::string text;
        std::vector<std::size_t> changes;
    };
    std::map<fs::path, VaultLines> vaults;
    auto vault_at = [&](const fs::path& root) -> VaultLines& {
        auto [it, fresh] = vaults.try_emplace(root);
        if (fresh)
            if (auto ready = ensure_vault_at(root); !ready.ok()) it->second.unusable = ready.error();
        return it->second;
    };
    for (const VaultWrite& w : writes) {
        if (w.line_note) {
            VaultLines& v = vault_at(w.root);
            if (v.unusable) report_mirror_failure(*v.unusable);
            else v.text += save_log_line(w.saved_at, w.operation, w.entity_type, w.entity_id, *w.line_note);
            continue;
        }
        hold_points::reach(kVaultCopiesHold);
        if (w.payload_text && !w.payload && !nlohmann::json::accept(*w.payload_text)) {
            report_mirror_failure(AppError::other(kUnreadablePayload));
            continue;
        }
        VaultLines& v = vault_at(w.root);
        if (v.unusable) {
            report_mirror_failure(*v.unusable);
            continue;
        }
        auto files = change_files(w);
        if (!files.ok()) {
            report_mirror_failure(files.error());
            continue;
        }
        v.text += change_line(w);
        v.changes.push_back(changes.size());
        changes.push_back(Change{&w, std::move(files).value()});
    }
    for (auto& [root, v] : vaults) {
        if (v.unusable || v.text.empty()) continue;
        if (auto logged = append_to_save_log(root, v.text); !logged.ok()) {
            report_mirror_failure(logged.error());
            for (std::size_t i : v.changes) changes[i].logged = false;
        }
    }

    std::unordered_map<std::size_t, std::string> texts;
    auto text_of = [&](std::size_t i) -> const std::string* {
        auto it = texts.find(i);
        if (it == texts.end()) {
            auto made = document_text(*changes[i].w);
            if (!made.ok()) {
                report_mirror_failure(made.error());
                return nullptr;
            }
            it = texts.emplace(i, std::move(made).value()).first;
        }
        return &it->second;
    };
    // Each record's newest change, and each history folder's changes in
    // order, by the order they first appear.
    std::unordered_map<std::string, std::size_t> newest;
    std::vector<std::string> records;
    std::unordered_map<std::string, std::size_t> folder_of;
    std::vector<std::vector<std::size_t>> folders;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (!changes[i].logged) continue;
        const std::string current = changes[i].files.current_file.native();
        if (newest.insert_or_assign(current, i).second) records.push_back(current);
        auto [at, fresh] = folder_of.try_emplace(changes[i].files.history_dir.native(), folders.size());
        if (fresh) folders.emplace_back();
        folders[at->second].push_back(i);
    }
    std::vector<bool> current_failed(changes.size(), false);
    for (const std::string& record : records) {
        const std::size_t i = newest.at(record);
        const Change& c = changes[i];
        auto made = create_dirs(c.files.current_dir);
        if (made.ok() && c.w->operation == "delete") {
            std::error_code ignore;
            fs::remove(c.files.current_file, ignore);
        } else if (made.ok()) {
            const std::string* text = text_of(i);
            if (!text) current_failed[i] = true;
            else made = files::write_private_file_replacing(c.files.current_file, *text);
        }
        if (!made.ok()) {
            report_mirror_failure(made.error());
            current_failed[i] = true;
        }
    }
    for (const std::vector<std::size_t>& folder_changes : folders) {
        const fs::path& folder = changes[folder_changes.front()].files.history_dir;
        if (auto made_folder = create_dirs(folder); !made_folder.ok()) {
            report_mirror_failure(made_folder.error());
            continue;
        }
        auto listing = list_history(folder);
        if (!listing.ok()) {
            report_mirror_failure(listing.error());
            continue;
        }
        HistoryListing& h = listing.value();
        if (h.names.size() != h.files.size()) {
            // Something other than copies lies in the folder (a link, a
            // folder): each copy is added and pruned on its own, as ever.
            for (std::size_t i : folder_changes) {
                if (current_failed[i]) continue;
                const std::string* text = text_of(i);
                if (!text) continue;
                if (auto added = add_history_copy(folder, changes[i].w->stamp, *text, changes[i].w->keep_versions);
                    !added.ok())
                    report_mirror_failure(added.error());
            }
            continue;
        }
        // The folder as the copies written one by one would leave it: the
        // names each copy would take, and the oldest pruned after each.
        std::vector<std::string>& names = h.names;
        std::map<std::string, std::size_t> made;  // name -> change, written below
        std::set<std::string> removed;             // names on disk that go
        for (std::size_t i : folder_changes) {
            if (current_failed[i]) continue;
            const VaultWrite& w = *changes[i].w;
            std::string name = free_history_name(folder, names, w.stamp).filename().string();
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            else if (!made.count(name)) removed.insert(name);  // a copy replaced in the thousandth of a second
            made[name] = i;
            const std::size_t keep = std::max<std::uint32_t>(w.keep_versions, 1);
            if (names.size() <= keep) continue;
            std::sort(names.begin(), names.end());  // byte order: oldest stamp first
            const std::size_t excess = names.size() - keep;
            for (std::size_t k = 0; k < excess; ++k)
                if (made.erase(names[k]) == 0) removed.insert(names[k]);
            names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(excess));
        }
        for (const std::string& name : removed) {
            std::error_code ignore;
            fs::remove(folder / name, ignore);
        }
        for (const auto& [name, i] : made) {
            const std::string* text = text_of(i);
            if (!text) continue;
            if (auto written = files::write_new_private_file(folder / name, *text); !written.ok())
                report_mirror_failure(written.error());
        }
    }
}

// The documents of the writes that read theirs once the writer is let go,
// read on a connection of their own, all of one database in one snapshot
// and each record's once: the copies are written as the documents stand
// now, the newest. A write whose document cannot be read is reported and
// left out, rather than leave an empty copy in place of the last one.
void read_documents(std::vector<VaultWrite>& batch) {
    std::map<std::string, std::vector<VaultWrite*>> by_database;
    for (auto& w : batch)
        if (w.document) by_database[w.database].push_back(&w);
    std::set<const VaultWrite*> unread;
    for (auto& [file, writes] : by_database) {
        auto reader = db::Connection::open(read_only_uri(file));
        if (reader.ok() && !reader.value()->exec_cached("BEGIN").ok()) reader = AppError::database("no snapshot");
        std::map<std::string, Result<std::string>> read;  // by record
        for (VaultWrite* w : writes) {
            if (!reader.ok()) {
                report_mirror_failure(reader.error());
                unread.insert(w);
                continue;
            }
            auto it = read.find(w->entity_id);
            if (it == read.end()) it = read.emplace(w->entity_id, w->document(*reader.value())).first;
            if (it->second.ok()) {
                w->payload_text = it->second.value();
            } else {
                report_mirror_failure(it->second.error());
                unread.insert(w);
            }
            w->document = nullptr;
        }
        if (reader.ok()) (void)reader.value()->exec_cached("COMMIT");
    }
    if (unread.empty()) return;
    std::vector<VaultWrite> kept;
    for (auto& w : batch)
        if (!unread.count(&w)) kept.push_back(std::move(w));
    batch = std::move(kept);
}

// Queues writes in commit order (called from the writer's after-commit)
// and has them written once the writer is let go.
void queue_vault_writes(std::vector<VaultWrite> writes) {
    {
        auto& p = pending_writes();
        std::lock_guard lk(p.queue_mutex);
        for (auto& w : writes) {
            w.seq = ++p.queued;
            p.queue.push_back(std::move(w));
        }
    }
    after_writer_released(drain_vault_writes);
}

void queue_vault_write(VaultWrite w) {
    std::vector<VaultWrite> one;
    one.push_back(std::move(w));
    queue_vault_writes(std::move(one));
}

}  // namespace

void drain_vault_writes() {
    auto& p = pending_writes();
    // Only as far as what was queued when asked: saves that keep coming
    // meanwhile queue more than a caller is waiting for, and the caller
    // (a save of its own, the status page, a backup's note) would
    // otherwise wait for as long as they come.
    std::uint64_t target = 0;
    {
        std::lock_guard lk(p.queue_mutex);
        target = p.queued;
    }
    std::lock_guard writing(p.writing);
    std::vector<VaultWrite> batch;
    {
        std::lock_guard lk(p.queue_mutex);
        while (!p.queue.empty() && p.written < target) {
            batch.push_back(std::move(p.queue.front()));
            p.queue.pop_front();
            p.written = batch.back().seq;
        }
    }
    read_documents(batch);
    // The copies of a "mirror now" run go one at a time, the run ending at
    // its first failure; the changes between them are written together.
    std::vector<VaultWrite> together;
    auto write_together = [&] {
        if (together.empty()) return;
        write_changes_together(together);
        together.clear();
    };
    for (VaultWrite& next : batch) {
        if (!next.run) {
            together.push_back(std::move(next));
            continue;
        }
        write_together();
        if (next.run->failure) continue;  // the run ended at its first failure
        if (auto r = write_vault_files(next); !r.ok()) next.run->failure = r.error();
    }
    write_together();
}

void log_after_commit(db::Connection& conn, const fs::path& root, std::string_view timestamp,
                      std::string_view operation, std::string_view type, std::string_view id, std::string_view note) {
    auto line = std::make_shared<VaultWrite>();
    line->root = root;
    line->saved_at = std::string(timestamp);
    line->operation = std::string(operation);
    line->entity_type = std::string(type);
    line->entity_id = std::string(id);
    line->line_note = std::string(note);
    conn.after_commit([line] { queue_vault_write(std::move(*line)); });
}

std::string history_safe_id(std::string_view id) {
    std::string out;
    out.reserve(id.size());
    for (std::size_t i = 0; i < id.size(); ++i) {
        const auto c = static_cast<unsigned char>(id[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
            out += static_cast<char>(c);
            continue;
        }
        out += '_';
        // One "_" per character: skip the continuation bytes of a UTF-8 sequence.
        if (c >= 0xC0)
            while (i + 1 < id.size() && (static_cast<unsigned char>(id[i + 1]) & 0xC0) == 0x80) ++i;
    }
    return out;
}

std::optional<fs::path> vault_root(const settings::DataSafetySettings& ds) {
    // Trimmed as every folder a setting keeps is (services/folder_rule.hpp).
    if (ds.folder_path) {
        const std::string_view t = text::trim_unicode_space(*ds.folder_path);
        if (!t.empty()) return fs::path(std::string(t));
    }
    const auto home = files::home_folder();
    if (!home) return std::nullopt;
    return *home / "Documents" / "Tollbrae";
}

Result<fs::path> ensure_vault(const settings::AppSettings& s, const fs::path& data_dir) {
    TB_TRY(const fs::path root, usable_vault_root(s, data_dir));
    TB_TRY_VOID(ensure_vault_at(root));
    return root;
}

Result<void> ensure_vault_at(const fs::path& root) {
    std::error_code ec;
    if (root.has_parent_path()) fs::create_directories(root.parent_path(), ec);
    TB_TRY_VOID(create_dirs(root));
    for (const char* sub : {"Current", "History", "Backups"}) {
        // A vault an older build made open to every user is closed, once.
        files::close_open_folder(root / sub);
        TB_TRY_VOID(create_dirs(root / sub));
    }
    keep_mode(root / kReadmeName, 0600);
    keep_mode(root / kSaveLogName, 0600);
    TB_TRY_VOID(write_if_missing(root / kReadmeName, kReadmeText));
    TB_TRY_VOID(write_if_missing(root / kSaveLogName, kSaveLogHeader));
    return {};
}

Result<void> mirror_record(db::Connection& conn, std::string_view entity_type, std::string_view entity_id,
                           std::string_view operation, const std::optional<nlohmann::json>& payload) {
    return mirror_value(conn, entity_type, entity_id, operation, payload);
}

Result<void> append_save_log(const fs::path& root, std::string_view timestamp, std::string_view operation,
                             std::string_view type, std::string_view id, std::string_view note) {
    return append_to_save_log(root, save_log_line(timestamp, operation, type, id, note));
}

Result<std::int64_t> mirror_all_records(AppState& state) {
    const LongWork long_work;
    std::optional<settings::AppSettings> stored;
    {
        TB_TRY(auto reader, read_db(state));
        TB_TRY(auto settings, repo::read_settings(reader.conn()));
        stored.emplace(std::move(settings));
    }
    if (!stored->data_safety.enabled) return AppError::validation(kMirrorOff);
    // Copies of earlier saves still waiting go first: they must not land over these.
    drain_vault_writes();
    TB_TRY_VOID(ensure_vault(*stored, state.data_dir()));
    // The records are read and their copies settled in one short write, so
    // that they queue among the saves' copies in the order of the commits: a
    // save that commits while these are written has its copy written after
    // them, and the current copy stays the newest. The files are written
    // once the writer is let go.
    auto run = std::make_shared<MirrorRun>();
    std::int64_t count = 0;
    {
        TB_TRY(auto db, state.lock_db());
        TB_TRY_VOID(db::in_transaction(db.conn(), [&](db::Connection& c) -> Result<void> {
            TB_TRY(auto settings, repo::read_settings(c));
            if (!settings.data_safety.enabled) return AppError::validation(kMirrorOff);
            auto writes = std::make_shared<std::vector<VaultWrite>>();
            auto copy = [&](std::string_view type, std::string_view id, nlohmann::json payload) -> Result<void> {
                TB_TRY(auto write, prepare_vault_write(c, settings, type, id, "update"));
                if (!write) return {};
                write->payload = std::move(payload);
                write->run = run;
                writes->push_back(std::move(*write));
                return {};
            };
            TB_TRY(auto matters, repo::list_matters_query(c, matter::ListMattersQuery{}));
            for (const auto& m : matters) {
                TB_TRY_VOID(copy("matter", m.id, json::to_value(m)));
                ++count;
                auto tools = repo::list_tool_data(c, m.id);
                if (!tools.ok()) continue;  // that matter's tool data is passed over
                for (const auto& rec : tools.value()) {
                    TB_TRY_VOID(copy("matter_tool_data", repo::tool_data_entity_id(rec), repo::write_tool_data_value(rec)));
                    ++count;
                }
            }
            // The settings leave the store only with their sign-in tokens reduced.
            const settings::AppSettings reduced = settings::reduce_graph_tokens(settings);
            TB_TRY_VOID(copy("settings", "default", json::to_value(reduced)));
            c.after_commit([writes] { queue_vault_writes(std::move(*writes)); });
            return {};
        }));
    }
    drain_vault_writes();
    if (run->failure) return *run->failure;
    return count + 1;
}

Result<void> count_files_recursive(const fs::path& path, std::uint64_t& counter) {
    std::error_code ec;
    const auto st = fs::symlink_status(path, ec);
    if (ec) return {};
    if (st.type() == fs::file_type::regular) {
        ++counter;
        return {};
    }
    if (st.type() != fs::file_type::directory) return {};
    fs::directory_iterator it(path, ec);
    if (ec) return io_error_from_errno(ec.value(), files::path_text(path));
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return io_error_from_errno(ec.value(), files::path_text(path));
        TB_TRY_VOID(count_files_recursive(it->path(), counter));
    }
    if (ec) return io_error_from_errno(ec.value(), files::path_text(path));
    return {};
}

DataSafetyStatus data_safety_status(db::Connection& conn, const settings::AppSettings& settings) {
    drain_vault_writes();  // the counts include the saves already answered
    const auto& ds = settings.data_safety;
    const auto usable = usable_vault_root(settings, recorded_data_dir(conn));
    // A vault with no place (no folder set, no home folder known) shows no
    // path: the page offers to choose one.
    const std::optional<fs::path> shown = usable.ok() ? std::optional<fs::path>(usable.value()) : vault_root(ds);
    const fs::path root = shown.value_or(fs::path());
    DataSafetyStatus s;
    s.enabled = ds.enabled;
    s.keep_versions = ds.keep_versions;
    s.auto_backup_hours = ds.auto_backup_hours;
    if (shown) {
        s.vault_path = files::path_text(root);
        s.save_log_path = files::path_text(root / kSaveLogName);
    }
    s.last_save_at = db::get_app_meta(conn, "data_safety_last_save_at");
    s.last_backup_at = db::get_app_meta(conn, "data_safety_last_backup_at");
    s.last_backup_path = db::get_app_meta(conn, "data_safety_last_backup_path");
    // A folder the rule refuses is not written to, not even by the probe.
    if (!usable.ok()) return s;

    std::error_code ec;
    if (root.has_parent_path()) fs::create_directories(root.parent_path(), ec);
    ec.clear();
    if (auto made = files::create_private_dirs(root); !made.ok()) ec = std::make_error_code(std::errc::io_error);
    if (!ec) s.vault_writable = files::probe_folder_writable(root, ".write-test") == 0;

    std::uint64_t history = 0;
    if (count_files_recursive(root / "History", history).ok()) s.history_file_count = history;

    return s;
}

void install_vault_mirror() {
    // The files of a save, its save-log line and its document's text are
    // made once its transaction has committed and the writer is free again:
    // flushing the current copy to disk is the longest part of a small save,
    // a file written while the writer is held can wait behind another's
    // flush, and the next save need not wait for any of it.
    set_vault_mirror([](db::Connection& conn, const ChangeRecord& change) -> Result<void> {
        TB_TRY(auto write, prepare_vault_write(conn, change.entity_type, change.entity_id, change.operation));
        if (!write) return {};
        write->payload_text = change.payload_json;
        if (change.document) {
            // Read once the writer is let go, from the file; a database in
            // memory has no second connection, so its document is read now.
            const char* file = sqlite3_db_filename(conn.raw(), "main");
            if (file && *file) {
                write->document = change.document;
                write->database = file;
                write->payload_text.reset();
            } else {
                TB_TRY(write->payload_text, change.document(conn));
            }
        }
        auto job = std::make_shared<VaultWrite>(std::move(*write));
        conn.after_commit([job] { queue_vault_write(std::move(*job)); });
        return {};
    });
}

}  // namespace tb::data_safety
