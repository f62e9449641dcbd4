#pragma once
// The closing statement's documents, built in memory from a calculated
// statement: the professional closing statement, the client summary, the
// apportionment breakdown and the funds flow diagram as PDF (set in Times
// through the embedded Liberation Serif, so "€", "─" and "►" print), the first three as DOCX, and
// the HTML preview. Nothing here touches the database or the disk.
#include <optional>
#include <string>

#include "base/error.hpp"
#include "modules/closing_statement/records/answers.hpp"
#include "modules/closing_statement/records/settings.hpp"

namespace tb::closing {

// What the documents need besides the statement: the firm's name and first
// address line, and the tool settings (whose disclaimer every document prints).
struct CsDocumentContext {
    std::string firm_name;
    std::string address_line1;
    CsSettings settings;
    std::optional<std::string> reference;  // printed under the title when present
};

// Error text of the documents that need a calculated statement.
inline constexpr std::string_view kNoStatement = "No statement calculated";

Result<std::string> closing_statement_pdf(const CsDetail& d, const CsDocumentContext& ctx);
Result<std::string> client_summary_pdf(const CsDetail& d, const CsDocumentContext& ctx);
Result<std::string> apportionment_breakdown_pdf(const CsDetail& d, const CsDocumentContext& ctx);
Result<std::string> funds_flow_diagram_pdf(const CsDetail& d, const CsDocumentContext& ctx);

Result<std::string> closing_statement_docx(const CsDetail& d, const CsDocumentContext& ctx);
Result<std::string> client_summary_docx(const CsDetail& d, const CsDocumentContext& ctx);
Result<std::string> apportionment_breakdown_docx(const CsDetail& d, const CsDocumentContext& ctx);

// The workbook: "Summary", "Apportionments" and "Mortgages" sheets.
Result<std::string> cs_calculations_xlsx(const CsDetail& d);

// The preview page with the checklist evaluation and warnings of the document.
CsPreview cs_preview_html(const CsDetail& d, std::chrono::sys_days today);

}  // namespace tb::closing
