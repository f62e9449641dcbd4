#pragma once
// A defect register's typed exports and its export bundle, whichever tool
// keeps the register: an export written and recorded in the tool's exports
// table, and the bundle of the matter's generated documents and the tool's
// reports under one manifest. The tool says where through `ExportPlace`.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/templates/template_records.hpp"

namespace tb::defect_register {

// Where a register's exports go. `exports_table` is the tool's own constant
// table name (never anything a caller typed); `tool_id` names the tool in
// the bundle's manifest; `log_area` heads the line a report that fails to
// build leaves on standard error.
struct ExportPlace {
    std::string_view exports_table;
    std::string_view tool_id;
    std::string_view bundle_file_name;
    std::string_view log_area;
};

// One row of the exports table; `manifest` absent for a plain report.
Result<void> record_export(db::Connection& c, const ExportPlace& place, const std::string& matter_id,
                           const std::string& export_type, const std::string& file_path,
                           const std::optional<std::string>& manifest);

// `bytes` written as "<folder>/<name>" (replacing a file of that name) and
// recorded; answers the path and the one file.
Result<templates::ExportResult> write_export(db::Connection& c, const ExportPlace& place,
                                             const std::filesystem::path& folder, const std::string& name,
                                             const std::string& bytes, const std::string& matter_id,
                                             const std::string& export_type,
                                             const std::optional<std::string>& manifest);

// Builds one report export on the connection it is given.
using ReportExport =
    std::function<Result<templates::ExportResult>(db::Connection&, const std::string& export_type)>;

// The bundle "<folder>/<bundle file name>": each generated document whose
// file can be read (`document_paths`, a document's Word output), then each
// of `report_types` built by `export_report` in a savepoint of its own (a
// report that fails is left out, its rows undone), under a manifest of the
// entries' names; recorded as "bundle" with its manifest. The answer lists
// the entries and "manifest.json".
Result<templates::ExportResult> build_export_bundle(db::Connection& c, const ExportPlace& place,
                                                    const std::filesystem::path& folder, const std::string& matter_id,
                                                    const std::vector<std::optional<std::string>>& document_paths,
                                                    const std::vector<std::string>& report_types,
                                                    const ReportExport& export_report);

}  // namespace tb::defect_register
