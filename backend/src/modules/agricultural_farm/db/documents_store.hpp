#pragma once
// The matter's farm documents: the register's document work
// (services/defect_register/document_parts.hpp) over the farm's own parts
// (its merge fields with the holding's entitlements summary, its reports
// and its texts), the archive's audit log, and the names the rest of the
// tool and its tests use. Every function takes the connection of a command
// that holds the lock and runs in its transaction.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/agricultural_farm/db/store.hpp"
#include "modules/agricultural_farm/docgen/documents.hpp"
#include "modules/agricultural_farm/engine/catalogue.hpp"
#include "modules/agricultural_farm/records/documents.hpp"
#include "records/firm_templates/firm_templates.hpp"
#include "records/settings/branding.hpp"
#include "records/settings/settings.hpp"
#include "services/defect_register/document_parts.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::farm {

// The fifteen fields the template editor offers, values empty.
std::vector<firm_templates::FieldCatalogEntry> aft_available_fields();

// Every merge field's value for the matter (the defect register's matter and
// defect fields with the holding's entitlements summary). Never fails.
defect_register::RenderContext aft_render_context(db::Connection& c, const std::string& matter_id, const settings::AppSettings& s,
                                 const settings::BrandingSettings& b, const AftMatterDetail& detail,
                                 const std::string& resolution_text);
// "Declared area: …\nLPIS parcels: …\nBISS entitlements: …", then the payment
// reference, the nitrates zone and forestry when the holding has them.
std::string entitlements_summary(const EntitlementsInfo& e);

// The risk summary workbook and the forestry licence checklist (PDF or Word).
Result<defect_register::ReportFile> aft_report(const AftDocSettings& settings, const AftMatterDetail& detail,
                                               const matter::Matter& matter, const std::string& export_type);

// Newest first, 500 at most; without a matter, every matter's. When the
// archive is restricted to the viewer's own matters, so is the log (the
// master sees all; nobody signed in sees nothing).
Result<std::vector<AftAuditEntry>> list_aft_audit_log(db::Connection& c, const std::optional<std::string>& matter_id,
                                                      const std::optional<std::string>& viewer_profile_id,
                                                      bool viewer_is_master);

// The farm's documents in the register's words: its files lead with "aft_",
// its exports are filed under "farm", the meta keeps a generation's time as
// the document answers it (the data document written as the tool stores
// it), and its archive search is called with the viewer.
inline constexpr defect_register::DocumentParts<AftTool, AftMatterDetail, AftSettings> kAftDocuments{
    "aft", kToolId, "farm", "aft_", kCatalogVersion, "Agricultural Farm Investigation", {"forestry_checklist_pdf", "risk_summary_xlsx"},
    true, load_aft_detail, look_aft_detail, aft_detail_as_it_stands, get_aft_settings, aft_render_context,
    aft_available_fields, aft_report, builtin_template_of_key, library_body, list_aft_audit_log, true, false, aft_data_text};
using AftDocumentWork = defect_register::DocumentWork<kAftDocuments>;

// The matter's register record, as the tool assembles it, announced; and a
// record just assembled (by a save), announced as it is.
inline constexpr auto& announce_aft_change = AftDocumentWork::announce_change;
inline constexpr auto& announce_aft_detail = AftDocumentWork::announce_detail;

// The generated documents over "aft_generated_documents" and
// "aft_audit_log" (whose listing, with its defect column, is above).
using AftDocumentStore = AftDocumentWork::Documents;
const AftDocumentStore& aft_documents();

// "<base>/<matter id>_<title, each non-alphanumeric as _>", created; the base
// is the export folder, or "exports/agricultural-farm" under the data folder
// when none is given.
inline constexpr auto& aft_exports_dir = AftDocumentWork::exports_dir;
// "aft_<stem, each non-alphanumeric as _>_<document day %Y%m%d>.<extension>".
inline constexpr auto& aft_file_name = AftDocumentWork::file_name;
// The export bundle's manifest for the matter and its files, in their order.
inline constexpr auto& aft_bundle_manifest = AftDocumentWork::bundle_manifest;

}  // namespace tb::farm

// The catalogues of built-in texts the seeding writes into the library rows
// (db/seed_texts.hpp), whose sources the plugin registers: the work's
// template_text and library_text.
namespace tb::db::catalogue {
inline constexpr std::string_view farm_templates = "aft_templates";  // aft_templates
inline constexpr std::string_view farm_library = "aft_library";  // aft_common_library
}  // namespace tb::db::catalogue
