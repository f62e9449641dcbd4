#pragma once
// Will documents: a library template (or a custom blank draft) merged with
// the matter's will fields, previewed as a small page, or written as a Word
// document and a PDF into the matter's will folder, recorded in the archive,
// counted and audited; batches of templates in one job; the exports.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/will_drafter/db/library.hpp"
#include "modules/will_drafter/engine/fields.hpp"
#include "services/docgen/text_render.hpp"
#include "services/firm_templates_fields.hpp"
#include "services/long_work/prepared_document.hpp"

namespace tb::wills {

using WdDocSettings = templates::DocSettings<drafting::DraftSettings>;
using WdBatchResult = templates::ToolBatchGenerateResult<WdTool>;
using firm_templates::FieldValues;
using templates::BatchGenerateInput;
using templates::ExportResult;
using templates::PreviewResult;

// The merge fields of the matter's will (firm, today, matter, the draft);
// a will that cannot be read is the error.
Result<FieldValues> build_will_fill_context(db::Connection& c, const std::string& matter_id,
                                            const settings::AppSettings& s, const settings::BrandingSettings& b);
// The catalogue with the matter's values, then the fields it lacks; settings
// or branding that cannot be read are answered as the read's error.
Result<std::vector<AvailableField>> will_available_fields(db::Connection& c, const std::string& matter_id);

Result<WdDocSettings> load_wd_doc_settings(db::Connection& c);

// The draft when given (an empty one included), else the body, merged
// through the will tokeniser and the template's map.
docgen::RenderResult render_will_text(std::string_view body, const FieldValues& values,
                                      const templates::PlaceholderMap& map, const std::optional<std::string>& draft);

Result<PreviewResult> build_will_preview_html(db::Connection& c, const std::filesystem::path& data_dir,
                                              const std::string& matter_id, const std::string& template_id,
                                              const std::optional<std::string>& draft_html);
Result<PreviewResult> build_custom_blank_preview(db::Connection& c, const std::string& matter_id,
                                                 const std::string& draft_html);

// The matter's will folder under the export root, created with its parents.
Result<std::filesystem::path> wd_export_file_path(db::Connection& c, const std::filesystem::path& data_dir,
                                                  const WdDocSettings& d, const std::string& matter_id);

Result<GeneratedDocument> generate_will_document(db::Connection& c, const std::filesystem::path& data_dir,
                                                 const WdDocSettings& d, const GenerateDocumentInput& input);
// The same in two steps: made on a reader with the writer free (its copies
// for the matter's documents made ahead), then stored in the caller's write
// transaction with `after` (the filing, the time entry).
using WillPrepared = long_work::PreparedGeneration<GeneratedDocument>;
Result<WillPrepared> prepare_will_document(db::Connection& reader, const std::filesystem::path& data_dir,
                                           const GenerateDocumentInput& input);
Result<GeneratedDocument> store_will_document(
    db::Connection& c, const WillPrepared& p,
    const std::function<Result<void>(db::Connection&, const GeneratedDocument&)>& after);
Result<GeneratedDocument> generate_custom_blank_document(db::Connection& c, const std::filesystem::path& data_dir,
                                                         const WdDocSettings& d, const CustomBlankInput& input);
// Every document made with the writer free, then all their rows stored in
// one short write; a failed run stores none and leaves its job "failed".
Result<WdBatchResult> generate_will_batch(AppState& state, const BatchGenerateInput& input);

// The matter's newest 50 documents, Word then PDF each, and "manifest.json",
// as "WillDrafter_Export.zip" in the matter's folder.
Result<ExportResult> export_will_bundle(db::Connection& c, const std::filesystem::path& data_dir,
                                        const std::string& matter_id);

}  // namespace tb::wills
