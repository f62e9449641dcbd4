#pragma once
// What leaves the client account on paper: the preview page, the four
// documents made from the firm's templates (ledger statement, voucher,
// reconciliation report, trust summary) as PDF and Word, the regulator's
// report as PDF and workbook, and the ledger and year-end workbooks. Pure:
// the export commands load the inputs and file the bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "modules/client_account/records/detail.hpp"
#include "modules/client_account/records/results.hpp"
#include "modules/client_account/records/settings.hpp"
#include "modules/client_account/records/statements.hpp"

namespace tb::client_account {

// A matter ledger whose money has not moved for two years or more.
struct DormantBalance {
    std::string matter_title;
    std::optional<std::string> client_name;
    std::int64_t balance_cents = 0;
    std::string last_movement;  // "%Y-%m-%d"
};

// The bank account the reconciliation report is on, with its latest
// reconciliation (none when none has been started on it).
struct ReconciledAccount {
    BankAccount account;
    std::optional<Reconciliation> latest;
};

struct CaExportContext {
    std::string firm_name;
    std::string primary_color;  // as stored; only a hex colour reaches CSS
    std::string letterhead_footer;
    CaSettings settings;
    CaMatterDetail detail;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> client_name;
    DashboardStats stats;  // for the viewer who exports
    std::optional<ReconciledAccount> reconciliation;  // none: no bank account to report on
    std::vector<DormantBalance> dormant;  // firm-wide, for the viewer
    std::string today;                    // "%Y-%m-%d"
};

// "2025-01-02 | receipt | client_money | credit | €100.00 | Deposit".
std::string ca_ledger_line(const Transaction& t);
// The stored colour when it is "#" and 3, 4, 6 or 8 hex digits, else the house blue.
std::string css_colour(std::string_view stored);

CaPreview render_ca_preview(const CaExportContext& in);

// Fills every "{{key}}" the template holds in one pass: a value is printed as
// it is, so a title holding "{{client_name}}" prints those characters.
// `trust` fills the practice figures and leaves the client out.
std::string render_ca_template(std::string_view tmpl, const CaExportContext& in, bool trust);

enum class CaDocument { ledger, voucher, reconciliation_report, trust_summary };
Result<std::string> write_ca_document_pdf(CaDocument doc, const CaExportContext& in);
Result<std::string> write_ca_document_docx(CaDocument doc, const CaExportContext& in);

// One operation per document and format: the export table names these.
Result<std::string> write_ledger_statement_pdf(const CaExportContext& in);
Result<std::string> write_voucher_pdf(const CaExportContext& in);
Result<std::string> write_trust_summary_pdf(const CaExportContext& in);
Result<std::string> write_reconciliation_report_pdf(const CaExportContext& in);
Result<std::string> write_ledger_statement_docx(const CaExportContext& in);
Result<std::string> write_voucher_docx(const CaExportContext& in);
Result<std::string> write_trust_summary_docx(const CaExportContext& in);
Result<std::string> write_reconciliation_report_docx(const CaExportContext& in);

Result<std::string> write_practice_report_pdf(const CaExportContext& in);
Result<std::string> write_practice_report_xlsx(const CaExportContext& in);
Result<std::string> write_ledger_xlsx(const CaExportContext& in);
Result<std::string> write_year_end_xlsx(const CaExportContext& in);

}  // namespace tb::client_account
