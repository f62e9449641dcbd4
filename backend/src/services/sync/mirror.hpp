#pragma once
// The change files installations exchange ("qbr-data/<entity type>/<entity
// id>.json" under a sync folder or the OneDrive staging folder), and the rules
// that decide, file by file, what crosses: which of this installation's
// pending changes may be written over what the destination already holds, and
// which matter snapshots found there replace, delete or leave the local row.
//
// Reading and writing files never needs the database; the callers read what
// they need first, move the files without the writer, and then apply the
// outcome under the writer in one transaction.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/matter/matter.hpp"
#include "services/app_state.hpp"
#include "services/published/matter_work.hpp"
#include "services/sync/records.hpp"

namespace tb::sync {

namespace fs = std::filesystem;

inline constexpr const char* kDataFolder = "qbr-data";

// The local row's place in the version history.
struct MatterStamp {
    std::string updated_at;
    std::int64_t sync_version = 1;
    std::optional<std::string> deleted_at;
};
// Deleted rows are found too; no row gives nothing.
Result<std::optional<MatterStamp>> matter_stamp(db::Connection& c, const std::string& matter_id);

// One record's change as it goes out: the latest of its pending entries,
// standing for all of them. A matter goes out whole: the matter as it now
// stands with the work of its tools, whichever of them changed; a tool's own
// change ("matter_tool_data" under "<matter id>__<tool id>") is carried by its
// matter's file.
struct ChangeFile {
    std::string entity_type;
    std::string entity_id;
    std::string operation;
    std::vector<std::string> entry_ids;  // every pending entry of the record, oldest first
    std::string text;                    // the file's content
    // A matter update whose payload reads as a matter.
    std::optional<matter::Matter> matter;
    // A matter delete: the local row as it stands.
    std::optional<MatterStamp> local;
    bool is_matter() const { return entity_type == "matter"; }
    // "qbr-data/<entity type>/<entity id>.json"
    fs::path relative_path() const;
};

// The pending outbox entries grouped by record, in the order of each
// record's latest entry, each with the file it becomes (stamped `mirrored_at`).
// Records whose type or id is not a plain id are reported on standard error
// and left pending: they can never name a file.
Result<std::vector<ChangeFile>> pending_change_files(db::Connection& c, const std::string& mirrored_at);

// Marks the entries delivered ('processed' at `at`), leaving alone any that
// is no longer pending.
Result<void> mark_processed(db::Connection& c, const std::vector<std::string>& entry_ids, const std::string& at);
// The same under the writer, a piece at a time, each its own transaction:
// a save sent meanwhile waits for one piece, not for the whole run's entries.
// A run stopped part-way leaves the rest pending; the next writes them again.
Result<void> mark_processed_in_pieces(AppState& state, const std::vector<std::string>& entry_ids,
                                      const std::string& at);

// One matter change file as read from a destination.
struct Snapshot {
    fs::path path;
    bool is_delete = false;
    std::string matter_id;
    std::optional<std::string> mirrored_at;
    std::optional<matter::Matter> matter;  // an update's payload
    // The work of the matter's tools that came with it, by tool id.
    std::map<std::string, std::string> tools;
    // The tools the file lists among the sender's but carries nothing of:
    // they keep nothing for the matter there, so a newer copy clears their
    // rows here. None from an older file, which lists no tools.
    std::vector<std::string> emptied_tools;
};

// Reads one matter change file. Other "Matter snapshot missing payload: …",
// "Invalid matter payload in …: …", "Invalid delete snapshot: …" for a file
// that cannot be used; a matter id that is not plain is refused the same way.
Result<Snapshot> read_snapshot(const fs::path& file);

// What may happen to one pending change, given what the destination holds.
enum class Delivery {
    write,       // the destination holds nothing newer: write it
    superseded,  // the destination holds a newer copy, which the import brings in: done without writing
    held,        // the same version with another time: a conflict the user settles; stays pending
};
Delivery judge_delivery(const ChangeFile& change, const std::optional<Snapshot>& there);

// Writes the change under `data_folder` (the destination's "qbr-data") and
// answers where it went.
Result<fs::path> write_change_file(const fs::path& data_folder, const ChangeFile& change);
// Where the change goes under `data_folder`, its folder made.
Result<fs::path> change_file_target(const fs::path& data_folder, const ChangeFile& change);

// The matter snapshots under "<root>/qbr-data/matter", in listing order. A
// file that cannot be read or used, or that holds another matter than the one
// it is named after, is reported ("[data_safety] …") and passed over; only
// failing to list the folder is an error.
Result<std::vector<Snapshot>> read_matter_snapshots(const fs::path& root);

struct ImportCounts {
    std::uint64_t imported = 0;
    std::uint64_t skipped = 0;
    std::uint64_t deleted = 0;
};

// Applies the snapshots under the writer: a newer version is imported with
// its tools' work, a deletion applies when it was pushed no earlier than the
// local row's last change, anything else (the same copy, an older one, a
// conflict) is skipped. A copy that cannot be taken (its texts refused, its
// tools' rows unusable) is reported, skipped and leaves nothing behind.
// `layout`, when given, is the run's, kept across its batches.
Result<ImportCounts> apply_snapshots(db::Connection& c, std::span<const Snapshot> snapshots,
                                     published::WorkLayout* layout = nullptr);

// The same in batches of matters, each in a transaction of its own under
// the writer, which is let go between them: a save sent meanwhile waits for
// one batch, not the whole run. Each matter comes in whole or not at all; a
// run that stops part-way leaves the rest for the next, which finds the same
// files.
Result<ImportCounts> apply_snapshots_in_batches(AppState& state, std::span<const Snapshot> snapshots);

// The snapshot file of one matter, read; Validation when it holds another
// matter than the one it is named after.
Result<Snapshot> read_snapshot_of(const fs::path& root, const std::string& matter_id);

// How the local row and the destination's copy of one matter differ.
Result<MatterMirrorDrift> compute_drift(db::Connection& c, const fs::path& root, const std::string& matter_id);

// The snapshot file of one matter under a root.
fs::path matter_snapshot_path(const fs::path& root, const std::string& matter_id);

// Writes the snapshot's matter and its tools' work in place of the local
// ones, whatever the versions, and settles the matter's pending changes (they
// are replaced by the copy the user chose). Under the writer, in the caller's
// transaction.
Result<void> take_snapshot(db::Connection& c, const Snapshot& s, const std::string& at);

// The user keeps this installation's copy over the folder's: the matter is
// stamped with a version above both and queued, so the next run writes it
// (with its tools) over the mirror and the other installations take it.
// Validation when the matter is not here. Under the writer.
Result<void> keep_local_copy(db::Connection& c, const fs::path& root, const std::string& matter_id, SyncEventSink& sink);

// A change held back because the folder has another change of the same
// version: left beside the mirror ("qbr-data/held/<matter id>.json") so that
// the installation whose copy is there reports the conflict too. Writing a
// newer copy of the matter, or taking the mirror's, clears it.
fs::path held_change_path(const fs::path& root, const std::string& matter_id);
void leave_held_change(const fs::path& root, const ChangeFile& change);
void clear_held_change(const fs::path& root, const std::string& matter_id);
// Whether the held change there is this installation's own (the local row as
// it stands), which taking the mirror's copy settles.
Result<bool> held_change_is_ours(db::Connection& c, const fs::path& root, const std::string& matter_id);

}  // namespace tb::sync
