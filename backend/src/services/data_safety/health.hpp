#pragma once
// The start-up health check: does the database answer, have the migrations
// run, and is the export folder usable. Probes never fail; each finding is an
// issue of the report.
#include <string>
#include <vector>

#include "db/sqlite.hpp"
#include "json/json.hpp"
#include "records/settings/settings.hpp"

namespace tb::data_safety {

struct HealthIssue {
    std::string key;       // "database", "migrations", "export_path"
    std::string severity;  // "error" or "warning"
    std::string message;
};
TB_JSON_RECORD(HealthIssue)

struct HealthReport {
    bool ok = true;  // no issue of severity "error"
    std::vector<HealthIssue> issues;
};
TB_JSON_RECORD(HealthReport)

HealthReport run_health_check(db::Connection& conn);

// Appends at most one export-folder issue.
void check_export_folder(const settings::AppSettings& settings, std::vector<HealthIssue>& issues);

}  // namespace tb::data_safety
