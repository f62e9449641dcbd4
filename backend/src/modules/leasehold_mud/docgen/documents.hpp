#pragma once
// Leasehold documents: a template (or a custom blank draft) merged with the
// matter's fields, previewed as a small page, or written as a Word document
// and a PDF into the matter's leasehold folder, recorded in the archive,
// counted and audited; batches of templates in one job.
#include <filesystem>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/leasehold_mud/db/store.hpp"
#include "modules/leasehold_mud/records/records.hpp"
#include "services/docgen/text_render.hpp"
#include "services/long_work/prepared_document.hpp"

namespace tb::leasehold {

using LmudDocSettings = templates::DocSettings<LmudSettings>;
using LmudBatchResult = templates::ToolBatchGenerateResult<LmudTool>;
using templates::BatchGenerateInput;
using templates::ExportResult;
using templates::PreviewResult;

// The application settings, the branding and the tool's settings, read in
// that order; the first failing read is the answer.
Result<LmudDocSettings> load_lmud_doc_settings(db::Connection& c);

// The text a template renders from when no draft is given: its own body, or
// the text of its firm Word file (empty when that file cannot be read or
// lies outside the tool's template folder under `data_dir`).
std::string lmud_template_body_text(const std::filesystem::path& data_dir, const LmudTemplate& t);

// What generation stores beside a document to tell which field values it
// was made from: the same values give the same text on every machine.
std::string lmud_field_snapshot_hash(const FieldValues& values);

// The draft when given (an empty one included), else the body, merged with
// the values through the tool's tokeniser and the template's map.
docgen::RenderResult render_lmud_template(std::string_view body, const FieldValues& values,
                                          const templates::PlaceholderMap& map,
                                          const std::optional<std::string>& draft);

Result<PreviewResult> preview_lmud_document(db::Connection& c, const std::filesystem::path& data_dir,
                                            const std::string& matter_id, const std::string& template_id,
                                            const std::optional<std::string>& draft_html);
Result<PreviewResult> preview_lmud_custom_blank(db::Connection& c, const std::string& matter_id,
                                                const std::string& draft_html);

// The matter's leasehold folder under the export root, created with its parents.
Result<std::filesystem::path> ensure_lmud_output_folder(db::Connection& c, const std::filesystem::path& data_dir,
                                                        const LmudDocSettings& d, const std::string& matter_id);

// A document from a template in two steps (services/tool_templates/
// prepared_document.hpp): made by reading alone, its files written; then its
// row, audit line and the matter's last generation time stored.
using LmudPrepared = long_work::PreparedGeneration<GeneratedDocument>;
Result<LmudPrepared> prepare_lmud_document(db::Connection& reader, const std::filesystem::path& data_dir,
                                           const LmudDocSettings& d, const GenerateDocumentInput& input);
Result<GeneratedDocument> store_lmud_rows(db::Connection& c, const GeneratedDocument& g);
// Both steps on one connection.
Result<GeneratedDocument> generate_lmud_document(db::Connection& c, const std::filesystem::path& data_dir,
                                                 const LmudDocSettings& d, const GenerateDocumentInput& input);
Result<GeneratedDocument> generate_lmud_custom_blank(db::Connection& c, const std::filesystem::path& data_dir,
                                                     const LmudDocSettings& d, const CustomBlankInput& input);
// Every document made with the writer free, then all their rows stored in
// one short write (GeneratedStore::run_batch); a failed run stores none and
// leaves its job marked "failed".
Result<LmudBatchResult> run_lmud_batch(AppState& state, const BatchGenerateInput& input);

}  // namespace tb::leasehold
