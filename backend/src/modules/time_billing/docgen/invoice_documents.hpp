#pragma once
// An invoice as a document: the firm, the number and dates, the matter and
// client, the narrative, the disbursements and the totals with VAT, closed by
// the export footer, written as PDF, Word or Excel from one description.
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "modules/time_billing/records/invoice.hpp"

namespace tb::billing {

struct InvoiceDocument {
    std::string firm_name;
    std::string firm_address;  // one line, may be empty
    std::optional<std::string> vat_registration_number;
    std::int32_t payment_terms_days = 30;
    double vat_rate = 23.0;  // percent, printed beside the VAT amount
    Invoice invoice;
    std::string matter_title;
    std::optional<std::string> matter_reference;
    std::optional<std::string> client_name;
    std::vector<Disbursement> disbursements;  // those the invoice bills
};

// "VAT @ 23%", "VAT @ 13.5%": the rate as a percentage, no trailing zeros.
std::string vat_label(double rate);
// "Invoice", "Fee Note", "Interim Invoice", "Final Invoice", "Credit Note".
std::string invoice_heading(InvoiceType type);
// "Invoice_INV_2026_0001.pdf": the number made safe for a file name.
std::string invoice_file_name(const Invoice& invoice, std::string_view extension);

Result<std::string> invoice_pdf(const InvoiceDocument& d);
Result<std::string> invoice_docx(const InvoiceDocument& d);
Result<std::string> invoice_xlsx(const InvoiceDocument& d);

}  // namespace tb::billing
