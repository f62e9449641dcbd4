#include <iostream>
#include <string_view>

#include "base/private_files.hpp"
#include "db/background_checkpoint.hpp"
#include "db/database.hpp"
#include "db/log_at_rest.hpp"
#include "db/writer_trace.hpp"
#include "lib/startup.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/data_safety/backup.hpp"
#include "services/data_safety/vault.hpp"
#include "services/export_working_files.hpp"
#include "services/file_recovery.hpp"
#include "services/long_work/undo_journal.hpp"
#include "services/matter_marks.hpp"
#include "services/read_db.hpp"

namespace tb {

namespace {

// The data folder's own folders of documents. They are made owner-only as
// they are made; one an older build left open to others is closed, with
// everything in it, once (a closed one is not walked again).
constexpr std::string_view kDocumentFolders[] = {"matters", "templates", "branding", "exports",
                                                 "portal_uploads", "portal_signed"};

void close_document_folders(const std::filesystem::path& data_dir) {
    for (std::string_view name : kDocumentFolders) files::close_open_folder(data_dir / name);
}

}  // namespace

Result<std::unique_ptr<AppState>> setup_hook(const std::filesystem::path& data_dir,
                                                 std::shared_ptr<EventBus> events) {
    // The practice's documents are its user's alone, like the database:
    // whatever umask the program was started under, nothing it writes is
    // open to others.
    files::keep_new_files_private();
    // A long log a crash left is copied in now, not by the first saves (the
    // log this start's own migrations write is left to the usual checkpoints).
    const std::uintmax_t left = db::log_bytes(data_dir / "tollbrae.db");
    TB_TRY(auto conn, db::setup_database(data_dir));
    // From here on every write to a matter's rows marks the matter changed.
    const auto page_sink = std::make_shared<WebviewSyncEventSink>(events);
    TB_TRY_VOID(mark_matter_changes(*conn, page_sink));
    if (left >= db::kLongLogBytes) {
        std::cerr << "[database] copying in a log of " << left << " bytes the last run left\n";
        (void)db::empty_log(*conn);
    }
    close_document_folders(data_dir);
    // A Microsoft 365 token an older build stored in clear is sealed, and a
    // token record that does not read as one (it reads as not connected, and
    // may keep a refresh token in clear) is dropped, and the log copied in
    // at once, so the database file keeps no page of the old row. A failure
    // is told without anything of the record, and start-up goes on.
    auto sealed = db::in_transaction(*conn, [](db::Connection& c) { return repo::seal_plain_tokens(c); });
    if (!sealed.ok())
        std::cerr << "[settings] could not seal the stored Microsoft 365 tokens\n";
    else if (sealed.value())
        (void)db::empty_log(*conn);
    // Long work written in pieces that a crash cut short (a large package
    // imported) is taken back, so nothing of it stands half-written.
    if (auto r = long_work::settle_unfinished_runs(*conn); !r.ok())
        std::cerr << "[long_work] could not settle the work a crash cut short: " << r.error().message() << "\n";
    // Documents left half-filed by a crash; a failure here is reported and
    // start-up goes on.
    if (auto r = files::recover_unfiled_documents(*conn, data_dir); !r.ok())
        std::cerr << "[files] could not look for unfiled documents: " << r.error().message() << "\n";
    // Exports and other writes cut short leave their working files in the
    // user's export folders and the data folder's own; the start removes
    // those whose process is gone there, and nothing else.
    exports::remove_stale_export_working_files(*conn, data_dir);
    exports::remove_stale_data_folder_working_files(data_dir);
    // Every recorded change is mirrored into the vault from here on; the
    // vault's own start-up never stops the application from starting.
    data_safety::install_vault_mirror();
    // Backups a crash cut short leave no database copy or half archive.
    data_safety::remove_backup_leftovers(*conn, data_dir);
    // A backup due at the start is made with the connection closed: the
    // copy and its checks read the file through connections of their own,
    // and the start's connection (its schema, its pages) would otherwise be
    // held beside theirs, the start's peak. It is opened again, as it was
    // left (migrated and seeded), to record the backup.
    if (auto due = data_safety::start_up_backup_due(*conn)) {
        conn.reset();
        const auto made = data_safety::make_start_up_backup(*due);
        TB_TRY(conn, db::open_database(data_dir));
        TB_TRY_VOID(mark_matter_changes(*conn, page_sink));
        data_safety::record_start_up_backup(*conn, *due, made);
    }
    auto state = std::make_unique<AppState>(data_dir, std::move(conn), std::move(events));
    // The start's and the stop's own holds of the writer are named in its
    // trace as a command's are, so that none of them reads as unknown work.
    {
        const db::writer_trace::Label label("start-up, readers beside the writer");
        enable_readers(*state);
    }
    // A save never waits for the log to be copied into the database file.
    const db::writer_trace::Label label("start-up, the background checkpoint started");
    if (auto writer = state->lock_db(); writer.ok()) db::checkpoint_in_background(writer.value().conn(), &state->writer_lock());
    return state;
}

void close_state(std::unique_ptr<AppState> state) {
    if (!state) return;
    close_idle_readers(*state);
    // Nothing is served any more: no save waits behind this hold.
    const db::writer_trace::Label label("stop, the background checkpoint ended and the log emptied");
    if (auto writer = state->lock_db(); writer.ok()) {
        db::stop_checkpoint_in_background(writer.value().conn());
        (void)db::empty_log(writer.value().conn());
    }
    state.reset();
}

}  // namespace tb
