#pragma once
// The matter's documents: previews and generations from the template
// library, the typed exports and the export bundle, the preview page, and
// the places and names of their files. Every function takes the connection
// of a command that holds the lock and runs in its transaction; files are
// written whole (temporary name, then rename) before the rows naming them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/title_defects_resolver/docgen/documents.hpp"
#include "modules/title_defects_resolver/records/records.hpp"
#include "services/tool_templates/prepared_document.hpp"

namespace tb::title {

using templates::BatchGenerateInput;
using templates::ExportResult;
using templates::PreviewResult;

// The firm block, the branding, the tool settings and the export folder.
Result<TdrDocSettings> load_tdr_doc_settings(db::Connection& c);

// "<base>/<matter id>_<title, each non-alphanumeric as _>", created; the base
// is the export folder, or "exports/title-defects-resolver" under the data
// folder when none is given.
Result<std::filesystem::path> tdr_exports_dir(const std::filesystem::path& data_dir,
                                              const std::optional<std::string>& export_folder,
                                              const std::string& matter_id, const std::string& matter_title);
// "TDR_<title, each non-alphanumeric as _>_<today %Y%m%d>.<extension>".
std::string tdr_output_file_name(const std::string& title, const std::string& extension);

// The matter's resolutions, "<title>: <body>", blank line between.
std::string load_resolution_texts(db::Connection& c, const std::string& matter_id);

Result<PreviewResult> preview_tdr_document(db::Connection& c, const std::filesystem::path& data_dir,
                                           const std::string& matter_id,
                                           const std::string& template_id,
                                           const std::optional<std::string>& draft);

// In two steps (services/tool_templates/prepared_document.hpp): the Word and
// PDF files written (under names no earlier document uses) by reading alone;
// then the archive row, the template's usage, the meta's last generation and
// the audit entry stored, answering the row as read back.
using TdrPrepared = tool_templates::PreparedGeneration<GeneratedDocument>;
Result<TdrPrepared> prepare_tdr_document(db::Connection& reader, const std::filesystem::path& data_dir,
                                         const TdrDocSettings& settings, const GenerateDocumentInput& input);
Result<GeneratedDocument> store_tdr_rows(db::Connection& c, const GeneratedDocument& g);
// Both steps on one connection.
Result<GeneratedDocument> generate_tdr_document(db::Connection& c, const std::filesystem::path& data_dir,
                                                const TdrDocSettings& settings, const GenerateDocumentInput& input);

// One of the eight export types, written, logged in `tdr_exports`.
Result<ExportResult> export_tdr_document(db::Connection& c, const std::filesystem::path& data_dir,
                                         const TdrDocSettings& settings, const std::string& matter_id,
                                         const std::string& export_type);
Result<ExportResult> build_tdr_export_bundle(db::Connection& c, const std::filesystem::path& data_dir,
                                             const std::string& matter_id,
                                             const std::optional<std::string>& export_folder);

// The page summarising the matter's defects under the firm's name.
Result<std::string> tdr_preview_html(db::Connection& c, const std::string& matter_id);

}  // namespace tb::title
