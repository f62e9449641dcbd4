#pragma once
// Filing what the tools produce into a matter's documents, the export of a
// matter's current documents as one ZIP, and the small lookups around them.
// Callers hold the database lock and pass the open connection; a filing runs
// in its own savepoint, so a failed filing leaves neither row nor copy.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/settings/settings.hpp"
#include "repositories/sqlite/matter_files.hpp"

namespace tb {
class AppState;
class SyncEventSink;
}

namespace tb::files {

// The document-room category of a tool's output ("contract", "pra",
// "correspondence", ... "other"): what the tool's registered rule answers for
// the export kind; "correspondence" for the firm template hub and official
// forms; "other" for anything else.
std::string export_category_for_tool(const std::string& tool_id, const std::string& export_kind);

// A tool's rule (registered through its `ToolPlugin`).
using ExportCategoryRule = std::string (*)(std::string_view export_kind);
void register_export_category(std::string tool_id, ExportCategoryRule rule);

// Records a document just filed among the matter's documents as created
// ("matter_file", "create"), so that another installation receives it. Run it
// in the filing's own transaction.
Result<void> record_filed_document(db::Connection& c, const repo::MatterFile& filed, SyncEventSink& sink);

// Files one exported file of a tool as a document of the matter, as the next
// version of the same tool's earlier export of that kind, and records the
// document's change ("matter_file", "create") to `sink` with it, so that
// another installation receives it: a change that cannot be recorded undoes
// the filing, row and copy. Does nothing when "Auto-file exports to document
// room" is off or nothing is at `source_path`.
// Errors: the settings read, then those of `register_export_file`, then those
// of `record_change`. Callers normally drop the error: the export stands
// whether or not it was filed.
Result<void> file_tool_export(db::Connection& c, const std::filesystem::path& data_dir, const std::string& matter_id,
                              const std::string& tool_id, const std::string& export_kind,
                              const std::string& source_path, const std::string& file_name,
                              const std::optional<std::string>& profile_id, SyncEventSink& sink);

// Files a generated document (its DOCX, then its PDF, whichever exist) under
// the source ids "firm_template:<key>:docx" and "...:pdf" with the note
// "firm_template:<key>". A DOCX failure stops before the PDF.
Result<void> file_generated_document(db::Connection& c, const std::filesystem::path& data_dir,
                                     const std::string& matter_id, const std::string& tool_id,
                                     const std::string& template_key, const std::string& docx_path,
                                     const std::string& pdf_path, const std::string& docx_file_name,
                                     const std::string& pdf_file_name, const std::optional<std::string>& profile_id);

// file_generated_document, then each matter document it added announced
// through record_change ("matter_file", "create") to `sink`.
Result<void> file_generated_document_announced(db::Connection& c, const std::filesystem::path& data_dir,
                                               const std::string& matter_id, const std::string& tool_id,
                                               const std::string& template_key, const std::string& docx_path,
                                               const std::string& pdf_path, const std::string& docx_file_name,
                                               const std::string& pdf_file_name,
                                               const std::optional<std::string>& profile_id, SyncEventSink& sink);

// Writes repo::documents_archive_name into the matter's files folder: the
// copy of each current document that still exists where the program keeps
// the matter's documents (repo::matter_document_folders: the client's
// uploads and signed copies among them), then "manifest.json" (matter_id,
// file_count, exported_at). Answers its path.
// "Validation error: No documents to download" when the matter has none.
// Unlike the filings above it takes no connection: the rows are read on a
// reader of its own, and the archive is written with no connection held.
Result<std::string> write_matter_documents_zip(AppState& state, const std::string& matter_id);

}  // namespace tb::files
