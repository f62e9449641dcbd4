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
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/matter/matter.hpp"
#include "records/matter/matter_work.hpp"
#include "services/app_state.hpp"
#include "services/matter_travel/schema.hpp"
#include "services/sync/exchanged.hpp"
#include "services/sync/records.hpp"

namespace tb::sync {

namespace fs = std::filesystem;

inline constexpr const char* kDataFolder = "qbr-data";

// The local row's place in the version history.
struct MatterSyncStamp {
    std::string updated_at;
    std::int64_t sync_version = 1;
    std::optional<std::string> deleted_at;
};
// Deleted rows are found too; no row gives nothing.
Result<std::optional<MatterSyncStamp>> get_matter_sync_stamp(db::Connection& c, const std::string& matter_id);
// Soft-deletes a live matter, stamped now; its version stays as it is.
Result<void> mark_matter_deleted(db::Connection& c, const std::string& matter_id);

// Where the local row stands against the folder's copy of the matter.
enum class Standing {
    aligned,       // the folder holds the local row's copy
    here_newer,    // changed here only: the next run writes it over the folder's
    folder_newer,  // changed in the folder only: the next run takes it
    conflict,      // changed on both sides: neither replaces the other until the user picks
};
// With a base (the copy last exchanged), each side has changed when its copy
// is no longer the base, here also while a change waits in the outbox
// (`pending_here`). Without one (last exchanged before bases were kept):
// a local row with a change waiting stands against a copy it cannot place,
// so two copies that differ are a conflict, whichever version is the higher;
// a local row with nothing waiting is as it was last exchanged, so the
// version numbers decide, and the same version with another time is a
// change on both sides. A deleted local row is judged by the versions too.
Standing standing_of(const MatterSyncStamp& local, bool pending_here, const std::optional<ExchangedCopy>& base,
                     const matter::Matter& folder);

// What the user is told of a conflict, and of a run that left a matter aside for one.
inline constexpr const char* kConflictAdvice =
    "Changed here and in the sync folder since they were last in step — “Keep local copy” sends this copy over the "
    "folder's; “Use mirror copy” puts the folder's in its place.";
inline constexpr const char* kConflictElsewhereAdvice =
    "Another installation changed this matter at the same time and holds its change back. It is settled there, "
    "where “Use mirror copy” takes this copy and “Keep local copy” sends theirs over it.";
inline constexpr const char* kConflictSkipReason =
    "Changed here and in the sync folder since they were last in step; neither copy was replaced. Open the matter "
    "and choose “Keep local copy” or “Use mirror copy”.";

// One matter change file as read from a destination.
struct MirrorSnapshot {
    fs::path path;
    bool is_delete = false;
    std::string matter_id;
    std::optional<std::string> mirrored_at;
    std::optional<matter::Matter> matter;  // an update's payload
    // The work of the matter's tools that came with it, by tool id: read
    // with the file, or, when it does not read as a tool's work, as it came,
    // so that restoring it refuses it with the reason.
    struct ToolWork {
        std::optional<matter::MatterWorkDocument> document;
        std::string text;  // when there is no document
    };
    std::map<std::string, ToolWork> tools;
    // The file is too large to be held whole: the tools' documents above
    // hold no rows, which are read from the file again, a piece at a time,
    // when the copy is taken (take_streamed_snapshot).
    bool streamed = false;
    // A file that cannot be used, with why: it carries no matter, and the
    // run names it among the matters left aside.
    std::optional<std::string> refused;
    // The tools the file lists among the sender's but carries nothing of:
    // they keep nothing for the matter there, so a newer copy clears their
    // rows here. None from an older file, which lists no tools.
    std::vector<std::string> emptied_tools;
};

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
    std::optional<MatterSyncStamp> local;
    // A matter update: the copy last exchanged with the folder, when there is one.
    std::optional<ExchangedCopy> base;
    // A matter: the destination's copy of it as read before the push (its
    // tools' work left out), when there is one that reads.
    std::optional<MirrorSnapshot> there;
    // A live matter, going out whole as it now stands here.
    bool whole = false;
    bool is_matter() const { return entity_type == "matter"; }
    // The matter's copy this file carries, which becomes the matter's base
    // once written; none for a deletion and for other records.
    std::optional<Exchanged> carried_copy() const;
    // "qbr-data/<entity type>/<entity id>.json"
    fs::path relative_path() const;
};

// The pending outbox entries grouped by record, in the order of each
// record's latest entry, each with the file it becomes (stamped `mirrored_at`).
// Records whose type or id is not a plain id are reported on standard error
// and left pending: they can never name a file.
Result<std::vector<ChangeFile>> pending_change_files(db::Connection& c, const std::string& mirrored_at);

// Before a push: reads each pending matter's copy under `root` into
// `there` (without the database: the files of the pending matters only).
void read_copies_under(std::vector<ChangeFile>& changes, const fs::path& root);
// Then: a whole matter whose copy stands against its base as a conflict, or
// that has no base, takes the base the copy tells (bases_told_by), if it does:
// the copy is then this installation's own, and nothing has changed there
// since.
Result<void> find_told_bases(db::Connection& c, std::vector<ChangeFile>& changes);

// Under the writer, each in a short transaction of its own: a run notes its
// time before it writes a file, and takes the note away once what it wrote is
// recorded (exchanged.hpp).
Result<void> note_run_writing(AppState& state, const std::string& at);
Result<void> note_run_recorded(AppState& state, const std::string& at);

// Marks the entries delivered ('processed' at `at`), leaving alone any that
// is no longer pending.
Result<void> mark_processed(db::Connection& c, const std::vector<std::string>& entry_ids, const std::string& at);
// The same under the writer, a piece at a time, each its own transaction:
// a save sent meanwhile waits for one piece, not for the whole run's entries.
// A run stopped part-way leaves the rest pending; the next writes them again.
Result<void> mark_processed_in_pieces(AppState& state, const std::vector<std::string>& entry_ids,
                                      const std::string& at);
// After a run's pushes: the matters whose copies were written become their
// new base, and those whose changes were held back are marked so. Under the
// writer, a piece at a time.
Result<void> record_exchanged_in_pieces(AppState& state, const std::vector<Exchanged>& written,
                                        const std::vector<std::string>& held, const std::string& at);

// Reads one matter change file. Other "Matter snapshot missing payload: …",
// "Invalid matter payload in …: …", "Invalid delete snapshot: …" for a file
// that cannot be used; a matter id that is not plain is refused the same way.
Result<MirrorSnapshot> read_snapshot(const fs::path& file);
// The matter an update's payload holds; "Matter snapshot missing payload: …"
// for none (JSON null), "Invalid matter payload in …: …" for one that does not
// read as a matter or whose id is not plain.
Result<matter::Matter> snapshot_to_matter(const nlohmann::json& payload, const fs::path& file);

// A copy found in a destination, beside the local row of its matter.
struct UnplacedCopy {
    const MirrorSnapshot* copy;
    MatterSyncStamp local;
};
// The bases the copies tell, by matter id: a copy this installation made
// itself (written_here), no newer than the local row, is the one last
// exchanged, as nobody has written over it since and everything changed here
// since still waits in the outbox. So a matter exchanged before bases were
// kept takes its base, and one whose base was not recorded after its copy
// was written (a push stopped in between) takes that copy as its base. A
// copy equal to the local row is not asked about (it is in step).
Result<std::map<std::string, ExchangedCopy>> bases_told_by(db::Connection& c, std::span<const UnplacedCopy> copies);

// A copy beside the local row of its matter, the base recorded for it and
// whether a change of it waits here.
struct CopyToJudge {
    const MirrorSnapshot* copy;
    MatterSyncStamp local;
    bool pending_here = false;
    std::optional<ExchangedCopy> base;
};
// Of the copies, the bases told (bases_told_by) for those that have no base
// recorded or stand against it as a conflict (standing_of): a conflict with
// one's own copy is none.
Result<std::map<std::string, ExchangedCopy>> bases_to_judge_by(db::Connection& c, std::span<const CopyToJudge> copies);

// What may happen to one pending change, given what the destination holds.
enum class Delivery {
    write,       // the destination holds nothing changed since the base: write it
    superseded,  // the destination holds a newer copy, which the import brings in: done without writing
    held,        // the destination's copy changed too: a conflict the user settles; stays pending
};
Delivery judge_delivery(const ChangeFile& change, const std::optional<MirrorSnapshot>& there);

// Writes the change under `data_folder` (the destination's "qbr-data") and
// answers where it went.
Result<fs::path> write_change_file(const fs::path& data_folder, const ChangeFile& change);
// Where the change goes under `data_folder`, its folder made.
Result<fs::path> change_file_target(const fs::path& data_folder, const ChangeFile& change);

// The matter snapshots under "<root>/qbr-data/matter", in listing order. A
// file that cannot be read or used, or that holds another matter than the one
// it is named after, is reported ("[data_safety] …") and comes as a snapshot
// `refused` with why, which the run names among the matters left aside;
// only failing to list the folder is an error.
Result<std::vector<MirrorSnapshot>> read_matter_snapshots(const fs::path& root);

struct ImportCounts {
    std::uint64_t imported = 0;
    std::uint64_t skipped = 0;
    std::uint64_t deleted = 0;
    // Of the skipped, those the user has to hear of, with the reason.
    std::vector<SkippedMatter> left_aside;
    // Newer copies too large to take with the others (MirrorSnapshot::streamed),
    // not counted yet: apply_snapshots_in_batches takes them one by one.
    std::vector<const MirrorSnapshot*> streamed;
};

// Applies the snapshots under the writer: a copy changed in the folder only
// (standing_of) is imported with its tools' work and becomes the base, a
// deletion applies when it was pushed no earlier than the local row's last
// change, anything else (the same copy, one changed here only, a conflict) is
// skipped. A copy that cannot be taken (its texts refused, its tools' rows
// unusable) is reported, skipped and leaves nothing behind; it and each
// conflict are named in `left_aside`.
// `layout`, when given, is the run's, kept across its batches.
Result<ImportCounts> apply_snapshots(db::Connection& c, std::span<const MirrorSnapshot> snapshots,
                                     travel::WorkLayout* layout = nullptr);

// The same in batches of matters, each in a transaction of its own under
// the writer, which is let go between them: a save sent meanwhile waits for
// one batch, not the whole run. Each matter comes in whole or not at all; a
// run that stops part-way leaves the rest for the next, which finds the same
// files. A newer copy too large to hold is taken last, on its own
// (take_streamed_snapshot); one that cannot be taken is named with why.
Result<ImportCounts> apply_snapshots_in_batches(AppState& state, std::span<const MirrorSnapshot> snapshots);

// A copy too large to be held (MirrorSnapshot::streamed), taken with its tools'
// rows read again from its file a piece at a time, each piece written in a
// short transaction of its own and kept in a journal that takes them all
// back when the copy cannot be taken or the program stops part-way; it
// stands only with its last transaction. `chosen`: the user chose it, and it
// is taken as take_snapshot takes a copy (whatever the versions, its pending
// changes settled); otherwise only while it still stands as a change made in
// the folder alone. `in_last` runs first in the last transaction.
Result<void> take_streamed_snapshot(AppState& state, const MirrorSnapshot& s, bool chosen,
                                    const std::function<Result<void>(db::Connection&)>& in_last = {});

// The snapshot file of one matter, read; Validation when it holds another
// matter than the one it is named after.
Result<MirrorSnapshot> read_snapshot_of(const fs::path& root, const std::string& matter_id);

// How the local row and the destination's copy of one matter differ.
Result<MatterMirrorDrift> compute_mirror_drift(db::Connection& c, const fs::path& root, const std::string& matter_id);

// The snapshot file of one matter under a root.
fs::path matter_snapshot_path(const fs::path& root, const std::string& matter_id);

// Writes the snapshot's matter and its tools' work in place of the local
// ones, whatever the versions, and settles the matter's pending changes (they
// are replaced by the copy the user chose); the copy becomes the base. Under
// the writer, in the caller's transaction.
Result<void> take_snapshot(db::Connection& c, const MirrorSnapshot& s, const std::string& at);

// The user's pull of one matter: false when "qbr-data/matter/<id>.json" under
// the root is no file; otherwise its copy is taken (take_snapshot, or a piece
// at a time when too large to hold) whatever the versions, and true. Our own
// change held back for the matter is settled by it and cleared. Takes the
// writer itself.
Result<bool> pull_matter_snapshot(AppState& state, const fs::path& root, const std::string& matter_id);

// The user keeps this installation's copy over the folder's: the folder's
// copy becomes the base (seen, and overruled), the matter is stamped with a
// version above both and queued, so the next run writes it (with its tools)
// over the mirror and the other installations take it.
// Validation when the matter is not here. Under the writer.
Result<void> keep_local_copy(db::Connection& c, const fs::path& root, const std::string& matter_id, SyncEventSink& sink);

// A change held back because the folder has another change of the same
// version: left beside the mirror ("qbr-data/held/<matter id>.json") so that
// the installation whose copy is there reports the conflict too. Writing a
// newer copy of the matter, or taking the mirror's, clears it.
fs::path held_change_path(const fs::path& root, const std::string& matter_id);
// Its working file is named with `part_infix` (files::FilesReplacing).
void leave_held_change(const fs::path& root, const ChangeFile& change, const std::string& part_infix);
void clear_held_change(const fs::path& root, const std::string& matter_id);
// Whether the held change there is this installation's own (left by it, or
// the local row as it stands), which taking the mirror's copy settles.
Result<bool> held_change_is_ours(db::Connection& c, const fs::path& root, const std::string& matter_id);

}  // namespace tb::sync
