/*
 * Keeps the starting text of the built-in billing documents in a constant table and finds one by
 * its key. The bodies go out with their {{...}} placeholders still in place, since nothing is
 * filled in here.
 */
#include "modules/time_billing/db/builtin_templates.hpp"

#include <array>
#include <utility>

namespace tb::billing {

namespace {

// The bodies a firm starts its own from. The invoice documents print their
// own totals, the VAT line at its rate among them, whatever body the invoice
// was drafted with.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kBodies = {{
    {"invoice_standard",
     "INVOICE\n\n{{firm_name}}\n{{address_line1}}\n{{city}}, {{county}} {{eircode}}\n\nDate: {{date}}\n"
     "Invoice No: {{invoice_number}}\n\nTo: {{client_name}}\nRe: {{matter_reference}} \u2014 {{matter_title}}\n\n"
     "{{narrative_text}}\n\nProfessional fees: {{net_fees}}\nDisbursements: {{disbursements_total}}\n"
     "VAT ({{vat_rate}}%): {{vat_amount}}\n\nTotal due: {{gross_total}}\n\n"
     "Payment terms: {{payment_terms_days}} days\n\n{{disclaimer}}"},
    {"fee_note_detailed",
     "FEE NOTE\n\n{{firm_name}}\n\nDate: {{date}}\nRe: {{matter_reference}} \u2014 {{client_name}}\n\n"
     "{{narrative_text}}\n\nTotal professional fees: {{net_fees}}\n\n{{disclaimer}}"},
    {"fee_note_summarised",
     "FEE NOTE (SUMMARISED)\n\n{{firm_name}}\n\nDate: {{date}}\nRe: {{matter_reference}}\n\n"
     "We refer to our professional services in the above matter.\n\n{{narrative_text}}\n\nTotal: {{net_fees}}\n\n"
     "{{disclaimer}}"},
    {"interim_bill",
     "INTERIM BILL\n\n{{firm_name}}\n\nInvoice No: {{invoice_number}}\nDate: {{date}}\n\nClient: {{client_name}}\n"
     "Matter: {{matter_reference}}\n\nPeriod: {{billing_period_from}} to {{billing_period_to}}\n\n"
     "{{narrative_text}}\n\nFees: {{net_fees}}\nDisbursements: {{disbursements_total}}\n"
     "VAT: {{vat_amount}}\nTotal: {{gross_total}}\n\n{{disclaimer}}"},
    {"final_bill",
     "FINAL BILL\n\n{{firm_name}}\n\nInvoice No: {{invoice_number}}\nDate: {{date}}\n\nClient: {{client_name}}\n"
     "Matter: {{matter_reference}} \u2014 {{matter_title}}\n\nThis is our final account in the above matter.\n\n"
     "{{narrative_text}}\n\nProfessional fees: {{net_fees}}\nDisbursements: {{disbursements_total}}\n"
     "VAT: {{vat_amount}}\nTotal due: {{gross_total}}\n\n{{disclaimer}}"},
    {"credit_note",
     "CREDIT NOTE\n\n{{firm_name}}\n\nCredit Note No: {{invoice_number}}\nDate: {{date}}\n\n"
     "Client: {{client_name}}\nRe: {{matter_reference}}\n\n{{narrative_text}}\n\n"
     "Credit amount: {{gross_total}}\n\n{{disclaimer}}"},
}};

}  // namespace

// The whole key must match, case included: "final_bill" finds its body, while "Final_Bill" and
// "final" find none.
std::optional<db::BuiltinText> builtin_billing_text(std::string_view key) {
    // A plain scan in table order, so the first of two equal keys would win. The array's size is
    // written in its type: a seventh pair does not compile until the 6 is raised, and a pair taken
    // out without lowering it leaves one with an empty key and an empty body.
    for (const auto& [k, body] : kBodies)
        if (k == key) return db::BuiltinText{std::string(body)};
    // An unknown key gives an empty answer, not an error, so the caller must test the result
    // before using it.
    return std::nullopt;
}

}  // namespace tb::billing
