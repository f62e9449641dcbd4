#include "db/database.hpp"
#include "lib/startup.hpp"

namespace tb {

Result<std::unique_ptr<AppState>> run_setup_hook(const std::filesystem::path& data_dir,
                                                 std::shared_ptr<EventBus> events) {
    TB_TRY(auto conn, db::setup_database(data_dir));
    return std::make_unique<AppState>(data_dir, std::move(conn), std::move(events));
}

}  // namespace tb
