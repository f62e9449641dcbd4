#include <iostream>

#include "db/database.hpp"
#include "lib/startup.hpp"
#include "services/data_safety/backup.hpp"
#include "services/data_safety/vault.hpp"
#include "services/file_recovery.hpp"
#include "services/read_db.hpp"

namespace tb {

Result<std::unique_ptr<AppState>> run_setup_hook(const std::filesystem::path& data_dir,
                                                 std::shared_ptr<EventBus> events) {
    TB_TRY(auto conn, db::setup_database(data_dir));
    // Documents left half-filed by a crash; a failure here is reported and
    // start-up goes on.
    if (auto r = files::recover_unfiled_documents(*conn, data_dir); !r.ok())
        std::cerr << "[files] could not look for unfiled documents: " << r.error().message() << "\n";
    // Every recorded change is mirrored into the vault from here on; the
    // vault's own start-up never stops the application from starting.
    data_safety::install_vault_mirror();
    // Backups a crash cut short leave no database copy or half archive.
    data_safety::remove_backup_leftovers(*conn, data_dir);
    data_safety::data_safety_on_startup(*conn);
    auto state = std::make_unique<AppState>(data_dir, std::move(conn), std::move(events));
    enable_readers(*state);
    return state;
}

}  // namespace tb
