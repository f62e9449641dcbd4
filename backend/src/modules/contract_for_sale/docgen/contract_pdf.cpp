// The contract for sale as PDF: parties, property, price and deposit,
// fixtures, general and special conditions, energy rating, solicitors and
// signature blocks, with the letterhead and a page header when asked for.
#include "modules/contract_for_sale/docgen/contract_documents.hpp"
#include "modules/contract_for_sale/engine/contract_text.hpp"
#include "services/docgen/export_footer.hpp"
#include "base/text_replace.hpp"

namespace tb::cfs {

// The tool's reports close with the export line, which names the tool by
// its id, and the disclaimer.
constexpr docgen::ReportFooter kReportFooter{kToolId};

namespace {

using docgen::PdfParagraph;
using docgen::PdfReport;

// A text of several lines becomes one paragraph per line.
void text(PdfReport& r, const std::string& s) {
    if (s.find('\n') == std::string::npos) {
        r.flow.push_back({s, 12});
        return;
    }
    for (auto& line : docgen::split_body_lines(s)) r.flow.push_back({std::move(line), 12});
}
// One block for one side's signature: the label in bold, the names, room to
// sign, then the lines for the signature and the date. The block stays on one
// page: names parted from the line they sign on would leave a page signed
// for no one named on it.
void push_signature_block(PdfReport& r, const std::string& label, const std::string& names) {
    const std::size_t first = r.flow.size();
    r.flow.push_back({label, 12, true});
    text(r, names);
    add_gap(r, 3);
    text(r, "Signed: ___________________________");
    text(r, "Date: _____________________________");
    docgen::keep_pdf_flow_together(r, first, r.flow.size() - 1);
}

void party_lines(PdfReport& r, const char* label, const std::vector<Party>& parties) {
    text(r, std::string(label) + join_with_and(parties));
    for (const auto& p : parties)
        if (!is_blank(p.address)) text(r, "Address: " + p.address);
}

}  // namespace

Result<std::string> contract_pdf(const MatterPayload& d, const CfsLetterhead& lh) {
    const auto& p = d.property;
    const auto& t = d.transaction;
    auto money = [&](const std::optional<double>& a) { return format_contract_money(a, t.currency); };

    PdfReport r;
    r.title = "Contract for Sale";
    r.margin_mm = 12;
    r.line_spacing = 1.2;
    if (lh.enabled) {
        // Two rows at the head of each page: the firm and the reference
        // centred, the page's number under them at the left.
        const std::string banner = lh.firm_name + " | Ref: " + lh.reference;
        r.page_header = [banner](int page) {
            PdfParagraph top{banner, 12};
            top.centred = true;
            return std::vector<PdfParagraph>{top, PdfParagraph{"Page " + std::to_string(page), 12}};
        };
    }
    render_pdf_letterhead(r, lh);
    r.flow.push_back({"CONTRACT FOR SALE", 16, true});
    add_gap(r, 1);
    r.flow.push_back({std::string(kDraftNotice), 12, false, true});
    text(r, "Template version: " + std::string(kTemplateVersion));
    add_gap(r, 2);

    push_section_heading(r, "1. PARTIES");
    party_lines(r, "VENDOR(S): ", d.sellers);
    add_gap(r, 1);
    party_lines(r, "PURCHASER(S): ", d.buyers);
    add_gap(r, 2);

    push_section_heading(r, "2. PROPERTY");
    text(r, "The property known as: " + p.address);
    text(r, "Property type: " + p.property_type + " | Tenure: " + p.tenure + " | Title: " + p.title_type);
    if (!is_blank(p.description)) text(r, "Description: " + p.description);
    if (auto folios = folio_numbers(p); !folios.empty()) text(r, "Folio number(s): " + join(folios, ", "));
    if (auto owners = named_owners(p); !owners.empty()) text(r, "Registered owner(s): " + join(owners, ", "));
    if (p.tenure == "leasehold" && p.leasehold) {
        const auto& l = *p.leasehold;
        text(r, "Leasehold particulars:");
        if (l.lessor_name) text(r, "  Lessor: " + *l.lessor_name);
        if (l.term_of_lease) text(r, "  Term: " + *l.term_of_lease);
        if (l.ground_rent_amount) text(r, "  Ground rent: " + money(l.ground_rent_amount));
    }
    add_gap(r, 2);

    push_section_heading(r, "3. PURCHASE PRICE AND DEPOSIT");
    text(r, "Purchase Price: " + money(t.purchase_price));
    text(r, "Deposit: " + money(t.deposit.amount));
    if (t.deposit.payment_method) text(r, "Deposit payment method: " + *t.deposit.payment_method);
    text(r, "Balance due on completion: " + money(t.balance_due));
    if (t.proposed_completion_date) text(r, "Completion date: " + *t.proposed_completion_date);
    if (t.keys_possession) text(r, "Keys/possession: " + *t.keys_possession);
    add_gap(r, 2);

    push_section_heading(r, "4. FIXTURES AND FITTINGS");
    text(r, fixtures_or_default(p.fixtures_fittings));
    add_gap(r, 2);

    push_section_heading(r, "5. GENERAL CONDITIONS");
    text(r, std::string(kGeneralConditions));
    add_gap(r, 2);

    push_section_heading(r, "6. SPECIAL CONDITIONS");
    const auto& sc = d.special_conditions;
    if (!has_special_conditions(sc)) {
        text(r, "None.");
    } else {
        int n = 0;
        for (const auto& c : sc.selected) {
            text(r, std::to_string(++n) + ". " + c.title);
            text(r, special_condition_text(c.text, d));
            add_gap(r, 1);
        }
        if (!is_blank(sc.free_text)) {
            text(r, "Additional special conditions:");
            text(r, sc.free_text);
        }
    }
    add_gap(r, 2);

    // Without energy-rating details the solicitors keep their number 8.
    if (p.ber) {
        push_section_heading(r, "7. BER CERTIFICATE");
        if (p.ber->rating) text(r, "BER Rating: " + *p.ber->rating);
        if (p.ber->ber_number) text(r, "BER Number: " + *p.ber->ber_number);
        add_gap(r, 2);
    }

    push_section_heading(r, "8. SOLICITORS");
    text(r, "Vendor's Solicitors:");
    text(r, "  " + d.solicitors.vendor.firm_name);
    text(r, "  " + d.solicitors.vendor.address);
    add_gap(r, 1);
    text(r, "Purchaser's Solicitors:");
    text(r, "  " + d.solicitors.purchaser.firm_name);
    text(r, "  " + d.solicitors.purchaser.address);
    add_gap(r, 2);

    push_section_heading(r, "9. SIGNATURES");
    push_signature_block(r, "VENDOR", join_with_and(d.sellers));
    add_gap(r, 2);
    push_signature_block(r, "PURCHASER", join_with_and(d.buyers));

    docgen::add_pdf_export_footer(r, kReportFooter);
    return docgen::render_pdf_report(r);
}

}  // namespace tb::cfs
