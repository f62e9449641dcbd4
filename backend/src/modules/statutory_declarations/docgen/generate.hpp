#pragma once
// Declaration production: the matter's merge fields (the letters context with
// the declaration's own execution fields on top), previews, the Word document
// and PDF written into the matter's folder, the stored row with its count,
// meta stamp, audit line and pending execution record, and batches.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/statutory_declarations/engine/render.hpp"
#include "modules/statutory_declarations/records/records.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"
#include "records/templates/template_records.hpp"
#include "services/long_work/prepared_document.hpp"

namespace tb::declarations {

using SdaDocSettings = templates::DocSettings<SdaSettings>;
using BatchGenerateResult = templates::ToolBatchGenerateResult<SdaTool>;
using templates::BatchGenerateInput;
using templates::ExportResult;
using templates::PreviewResult;

// ---- merge fields ----
// The letters context of the matter, then the declaration's fields: the
// declarant's (or deponent's) signature block, the commissioner block, the
// place, the jurat of the kind, the declarant (the client) and the blanks
// the user fills in. Never fails.
RenderContext sda_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                 const settings::BrandingSettings& b,
                                 DeclarationKind kind = DeclarationKind::statutory);
// One entry per context key, grouped by the shared merge-field rules the
// letters' list uses; settings or branding that cannot be read are answered.
Result<std::vector<FieldEntry>> sda_field_groups(db::Connection& c, const std::string& matter_id);

// ---- documents ----
// settings, branding and the tool's settings; the first failing read is answered.
Result<SdaDocSettings> load_sda_doc_settings(db::Connection& c);

// What a template's declaration is filled from: its body text, or for an
// uploaded Word template the plain text of its file (empty when the file
// is missing, unreadable or outside the tool's template folder under
// `data_dir`).
std::string sda_template_body_text(const std::filesystem::path& data_dir, const SdaTemplate& t);

Result<PreviewResult> preview_sda_declaration(db::Connection& c, const std::filesystem::path& data_dir,
                                              const std::string& matter_id, const std::string& template_id,
                                              const std::optional<std::string>& draft_html);
Result<PreviewResult> preview_sda_custom_blank(db::Connection& c, const std::string& matter_id,
                                               const std::string& draft_html);

// The matter's folder in the export folder, created with its parents.
Result<std::filesystem::path> sda_output_folder(db::Connection& c, const std::filesystem::path& data_dir,
                                                const SdaDocSettings& d, const std::string& matter_id);

// A declaration from a template in two steps (services/tool_templates/
// prepared_document.hpp): made by reading alone, its files written; then its
// row, audit line, the matter's last generation time and its pending
// execution record (from the context it was filled from) stored.
struct SdaPrepared : long_work::PreparedGeneration<GeneratedDeclaration> {
    RenderContext context;
};
Result<SdaPrepared> prepare_sda_declaration(db::Connection& reader, const std::filesystem::path& data_dir,
                                            const SdaDocSettings& d, const GenerateDeclarationInput& input);
Result<GeneratedDeclaration> store_sda_rows(db::Connection& c, const GeneratedDeclaration& g,
                                            const RenderContext& context);
// Both steps on one connection.
Result<GeneratedDeclaration> generate_sda_declaration(db::Connection& c, const std::filesystem::path& data_dir,
                                                      const SdaDocSettings& d, const GenerateDeclarationInput& input);
Result<GeneratedDeclaration> generate_sda_custom_blank(db::Connection& c, const std::filesystem::path& data_dir,
                                                       const SdaDocSettings& d, const CustomBlankInput& input);
// Every declaration made with the writer free, then all their rows stored in
// one short write (GeneratedStore::run_batch); one that fails marks the job
// "failed", its error is the answer, and no declaration of the batch stays.
Result<BatchGenerateResult> run_sda_batch(AppState& state, const BatchGenerateInput& input);

}  // namespace tb::declarations
