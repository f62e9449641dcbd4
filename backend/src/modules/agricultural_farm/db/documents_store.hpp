#pragma once
// The matter's farm documents: the merge fields, previews and generations
// from the template library, the archive and its audit log, the typed
// exports and the export bundle, the summary page, and the places and names
// of their files. Every function takes the connection of a command that
// holds the lock and runs in its transaction; files are written whole
// (temporary name, then rename) before the rows naming them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/agricultural_farm/docgen/documents.hpp"
#include "modules/agricultural_farm/records/documents.hpp"
#include "records/firm_templates/firm_templates.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"
#include "services/docgen/text_render.hpp"
#include "services/tool_templates/generated_store.hpp"
#include "services/tool_templates/prepared_document.hpp"

namespace tb::farm {

using templates::ExportResult;
using templates::PreviewResult;
using RenderContext = docgen::ValueMap;

// The generated documents over "aft_generated_documents" and
// "aft_audit_log" (whose listing, with its defect column, is below).
using AftDocumentStore = tool_templates::GeneratedStore<AftTool, AftArchiveHit>;
const AftDocumentStore& aft_documents();

// The fifteen fields the template editor offers, values empty.
std::vector<firm_templates::FieldCatalogEntry> aft_available_fields();

// The firm block, the branding, the tool settings and the export folder.
Result<AftDocSettings> load_aft_doc_settings(db::Connection& c);

// Every merge field's value for the matter (the defect register's matter and
// defect fields with the holding's entitlements summary). Never fails.
RenderContext aft_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                 const settings::BrandingSettings& b, const AftMatterDetail& detail,
                                 const std::string& resolution_text);
// "Declared area: …\nLPIS parcels: …\nBPS entitlements: …", then the payment
// reference, the nitrates zone and forestry when the holding has them.
std::string entitlements_summary(const EntitlementsInfo& e);
// The matter's resolutions, "<title>: <body>", oldest first, blank line between.
std::string aft_resolution_texts(db::Connection& c, const std::string& matter_id);

// "<base>/<matter id>_<title, each non-alphanumeric as _>", created; the base
// is the export folder, or "exports/agricultural-farm" under the data folder.
Result<std::filesystem::path> aft_exports_dir(const std::filesystem::path& data_dir,
                                              const std::optional<std::string>& export_folder,
                                              const std::string& matter_id, const std::string& matter_title);
// "aft_<stem, each non-alphanumeric as _>_<today %Y%m%d>.<extension>".
std::string aft_file_name(const std::string& stem, const std::string& extension);

Result<PreviewResult> preview_aft_document(db::Connection& c, const std::filesystem::path& data_dir,
                                           const std::string& matter_id, const std::string& template_id,
                                           const std::optional<std::string>& draft);

// In two steps (services/tool_templates/prepared_document.hpp): the Word and
// PDF files written (under names no earlier document uses) by reading alone;
// then the archive row, the template's usage, the meta's last generation and
// the audit entry stored, answering the row as read back.
using AftPrepared = tool_templates::PreparedGeneration<AftGeneratedDocument>;
Result<AftPrepared> prepare_aft_document(db::Connection& reader, const std::filesystem::path& data_dir,
                                         const AftDocSettings& settings, const AftGenerateDocumentInput& input);
Result<AftGeneratedDocument> store_aft_rows(db::Connection& c, const AftGeneratedDocument& g);
// Both steps on one connection.
Result<AftGeneratedDocument> generate_aft_document(db::Connection& c, const std::filesystem::path& data_dir,
                                                   const AftDocSettings& settings,
                                                   const AftGenerateDocumentInput& input);

// Newest first, 500 at most; without a matter, every matter's. When the
// archive is restricted to the viewer's own matters, so is the log (the
// master sees all; nobody signed in sees nothing).
Result<std::vector<AftAuditEntry>> list_aft_audit_log(db::Connection& c, const std::optional<std::string>& matter_id,
                                                      const std::optional<std::string>& viewer_profile_id,
                                                      bool viewer_is_master);

// One of the nine export types, written and logged in `aft_exports`.
Result<ExportResult> export_aft_document(db::Connection& c, const std::filesystem::path& data_dir,
                                         const AftDocSettings& settings, const std::string& matter_id,
                                         const std::string& export_type);
Result<ExportResult> build_aft_export_bundle(db::Connection& c, const std::filesystem::path& data_dir,
                                             const std::string& matter_id,
                                             const std::optional<std::string>& export_folder);

// The page summarising the matter's defects under the firm's name.
Result<std::string> aft_preview_html(db::Connection& c, const std::string& matter_id);

}  // namespace tb::farm
