/*
 * Probes the database and the export folder, and turns what it finds into messages for the user.
 * The probes run one after another and append to one shared list, so a failed query does not stop
 * the later ones. The verdict is worked out from that list last.
 */
#include "services/data_safety/health.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/file_names.hpp"
#include "base/private_files.hpp"
#include "json/describe.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/exports_folder.hpp"

namespace tb::data_safety {

TB_JSON_RECORD_IMPL(HealthIssue, ::tb::json::RecordOptions(), TB_F(key), TB_F(severity), TB_F(message))
TB_JSON_RECORD_IMPL(HealthReport, ::tb::json::RecordOptions(), TB_F(ok), TB_F(issues))

namespace fs = std::filesystem;

void check_export_folder(const settings::AppSettings& settings, std::vector<HealthIssue>& issues) {
    const auto chosen = exports::chosen_exports_folder(settings);
    if (!chosen) {
        issues.push_back({"export_path", "warning", exports::no_default_exports_folder().detail()});
        return;
    }
    const fs::path folder = *chosen;
    const std::string shown = files::path_text(folder);
    // Must come before the folder is made: a relative path would be created under the working
    // folder.
    if (!folder.is_absolute()) {
        issues.push_back({"export_path", "warning", "Export folder is not an absolute path: " + shown});
        return;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A folder that already exists sets no error here, so repeated checks pass.
    if (ec) {
        issues.push_back({"export_path", "error", "Cannot create export folder: " + shown});
        return;
    }
    // The probe answers 0 for a writable folder, otherwise an errno value that strerror puts into
    // words.
    if (const int err = files::probe_folder_writable(folder, ".qbr-health-probe"))
        issues.push_back(
            {"export_path", "warning", "Export folder is not writable (" + shown + "): " + std::strerror(err)});
}

HealthReport run_health_check(db::Connection& conn) {
    HealthReport report;
    auto one = conn.scalar_int("SELECT 1");
    if (!one.ok() || one.value() != 1)
        report.issues.push_back({"database", "error", "Database is not responding. Restart the application."});
    auto migrations = conn.scalar_int("SELECT COUNT(*) FROM schema_migrations");
    // A missing table fails the query and is reported just like an empty one.
    if (!migrations.ok() || migrations.value() == 0)
        report.issues.push_back({"migrations", "error", "Database migrations have not been applied."});
    check_export_folder(repo::read_settings_or_default(conn), report.issues);
    // Warnings leave the report ok: an unwritable export folder passes, one that cannot be created
    // does not.
    for (const auto& i : report.issues)
        if (i.severity == "error") report.ok = false;
    return report;
}

}  // namespace tb::data_safety
