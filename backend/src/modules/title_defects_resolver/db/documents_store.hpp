#pragma once
// The matter's title defects documents: the register's document work
// (services/defect_register/document_parts.hpp) over the tool's own parts
// (its merge fields, its severity report and risk summary, its texts), and
// the names the rest of the tool and its tests use. Every function takes the
// connection of a command that holds the lock and runs in its transaction.
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/title_defects_resolver/db/context.hpp"
#include "modules/title_defects_resolver/db/store.hpp"
#include "modules/title_defects_resolver/docgen/documents.hpp"
#include "modules/title_defects_resolver/engine/catalogue.hpp"
#include "modules/title_defects_resolver/engine/render.hpp"
#include "modules/title_defects_resolver/tool_id.hpp"
#include "services/defect_register/document_parts.hpp"

namespace tb::title {


// The summary page as the tool has always answered it.
struct TdrPreviewPage {
    std::string html;
};
TB_JSON_RECORD(TdrPreviewPage)

// The severity scoring report (PDF) and the risk summary workbook.
Result<defect_register::ReportFile> tdr_report(const TdrDocSettings& settings, const TdrMatterDetail& detail,
                                               const matter::Matter& matter, const std::string& export_type);

// The body of a built-in library entry, by its key.
std::optional<std::string_view> tdr_library_body(std::string_view library_key);

// The title register's documents in its words: its files lead with "TDR_",
// its exports are filed under "title_defects", the meta keeps a
// generation's time as it is stored, its archive search is called naming
// the viewer (read, and passed over for the session's), and its data
// document holds the meta's keys alone.
inline constexpr defect_register::DocumentParts<TdrTool, TdrMatterDetail, TdrSettings, TdrPreviewPage>
    kTdrDocuments{"tdr",
                  kToolId,
                  "title_defects",
                  "TDR_",
                  kCatalogVersion,
                  "Title Defects Investigation",
                  {"severity_report_pdf", "risk_summary_xlsx"},
                  false,
                  load_tdr_detail,
                  look_tdr_detail,
                  tdr_detail_as_it_stands,
                  get_tdr_settings,
                  tdr_render_context,
                  tdr_available_fields,
                  tdr_report,
                  builtin_template_record,
                  tdr_library_body,
                  list_tdr_audit_log,
                  true,
                  true};
using TdrDocumentWork = defect_register::DocumentWork<kTdrDocuments>;

// The matter's register record, as the tool assembles it, announced; and a
// record just assembled (by a save), announced as it is.
inline constexpr auto& announce_tdr_change = TdrDocumentWork::announce_change;
inline constexpr auto& announce_tdr_detail = TdrDocumentWork::announce_detail;

// "<base>/<matter id>_<title, each non-alphanumeric as _>", created; the base
// is the export folder, or "exports/title-defects-resolver" under the data
// folder when none is given.
inline constexpr auto& tdr_exports_dir = TdrDocumentWork::exports_dir;

}  // namespace tb::title

// The catalogues of built-in texts the seeding writes into the library rows
// (db/seed_texts.hpp), whose sources the plugin registers: the work's
// template_text and library_text.
namespace tb::db::catalogue {
inline constexpr std::string_view title_defect_templates = "tdr_templates";  // tdr_templates
inline constexpr std::string_view title_defect_library = "tdr_library";  // tdr_common_library
}  // namespace tb::db::catalogue
