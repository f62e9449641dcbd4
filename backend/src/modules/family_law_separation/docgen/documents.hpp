#pragma once
// The separation tool's documents: the drafting tools' shared machinery over
// its library and archive (merge fields, previews, generation, batches, the
// package), and its two court documents written as PDF or Word files.
#include <filesystem>
#include <string>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/family_law_separation/db/library.hpp"
#include "services/drafting/draft_documents.hpp"

namespace tb {
class AppState;
}

namespace tb::family_law {

using FlsDocuments = drafting::DraftDocuments<FlsTool, FlsArchiveSearchHit, FlsAuditLogEntry>;
using FlsDocSettings = FlsDocuments::Settings;
using FlsAvailableField = firm_templates::FieldCatalogEntry;

const FlsDocuments& fls_docs();

// What every document of the tool is made with: the firm, the branding, the
// export folder resolved and the tool's own settings.
Result<FlsDocSettings> load_fls_doc_settings(db::Connection& c);

// A library template filled for a matter (from `draft_html` when given, else
// from its own text), and a once-off document's draft, each as the preview
// page, the merged text and the placeholders nothing filled.
Result<templates::PreviewResult> preview_fls_template(db::Connection& c, const std::filesystem::path& data_dir,
                                                      const std::string& matter_id, const std::string& template_id,
                                                      const std::optional<std::string>& draft_html);
Result<templates::PreviewResult> preview_fls_custom_blank(db::Connection& c, const std::string& matter_id,
                                                          const std::string& draft_html);

// One document from a library template, as the generate command makes it:
// written, archived, filed among the matter's documents and announced to
// the listeners of generated documents (the time entry).
Result<GeneratedDocument> produce_fls_document(db::Connection& c, AppState& state, const GenerateDocumentInput& input);
// The same in two steps: made on a reader with the writer free, then stored,
// filed and timed in the caller's write transaction.
Result<FlsDocuments::Prepared> prepare_fls_document(db::Connection& reader, AppState& state,
                                                    const GenerateDocumentInput& input);
Result<GeneratedDocument> store_fls_document(db::Connection& c, AppState& state, const FlsDocuments::Prepared& p);

// "consent_order_pdf", "consent_order_docx", "mediation_referral_pdf" or
// "mediation_referral_docx" (exactly), written into the matter's folder
// (replacing an earlier one of the name) and filed among the matter's
// documents; any other type: "Unknown export type: <type>". The document
// is made and written with the writer free (services/export_steps.hpp).
Result<templates::ExportResult> export_court_document(AppState& state, const std::string& matter_id,
                                                      const std::string& export_type);

}  // namespace tb::family_law
