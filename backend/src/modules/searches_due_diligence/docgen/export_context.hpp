#pragma once
// What every searches document is built from besides the matter's document:
// the firm's name and first address line and the tool's three letter texts.
// The builders get copies and never touch the database.
#include <optional>
#include <string>

#include "db/sqlite.hpp"
#include "base/error.hpp"
#include "modules/searches_due_diligence/docgen/documents.hpp"
#include "records/settings/settings.hpp"

namespace tb::sdd {

struct SddExportContext {
    SddDocumentInputs inputs;                // what the builders read; today's date in UTC
    settings::AppSettings app_settings;      // for the export folder
    std::optional<std::string> tool_folder;  // the tool's own export folder
};

// Reads the application settings, the branding row and the tool's settings,
// in that order; the first failure is answered.
Result<SddExportContext> load_sdd_export_context(db::Connection& c);

}  // namespace tb::sdd
