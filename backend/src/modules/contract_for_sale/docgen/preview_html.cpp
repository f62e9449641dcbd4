/*
 * Renders a matter's contract as one HTML string, used alone for the preview and twice for the
 * comparison. Both sides of the comparison come from the same page function, so they differ just
 * where the payloads do. The preview pairs the page with the validation findings, and the
 * comparison pairs two pages with a list of differences. Nothing is written to disk or kept
 * between calls.
 */
#include "modules/contract_for_sale/docgen/preview_html.hpp"

#include "modules/contract_for_sale/docgen/contract_documents.hpp"
#include "modules/contract_for_sale/engine/comparison.hpp"
#include "modules/contract_for_sale/engine/contract_text.hpp"
#include "modules/contract_for_sale/engine/validation.hpp"
#include "services/docgen/escape.hpp"

namespace tb::cfs {

namespace {

using docgen::html_escape;

// Returns finished markup with the typed text already escaped, so the page must insert it as it
// is; escaping it again would show the tags as text.
std::string conditions_block(const MatterPayload& d) {
    const SpecialConditionsData& sc = d.special_conditions;
    if (!has_special_conditions(sc)) return "<p><em>None.</em></p>";
    std::string out;
    int n = 0;
    // A condition shows its wording as typed, placeholders and all, so the
    // user sees what the exported documents will fill in; only they fill it.
    for (const auto& c : sc.selected)
        out += "<p><strong>" + std::to_string(++n) + ". " + html_escape(c.title) + "</strong><br/>" +
               html_escape(c.text) + "</p>";
    if (!is_blank(sc.free_text)) out += "<p><strong>Additional:</strong><br/>" + html_escape(sc.free_text) + "</p>";
    return out;
}

std::string preview_page(const MatterPayload& d) {
    const auto& p = d.property;
    const auto& t = d.transaction;
    const auto folios = folio_numbers(p);
    // Without folios this stays an empty string, which leaves a blank line in the page's source
    // and nothing on screen.
    const std::string folio_line =
        folios.empty() ? std::string() : "<p><strong>Folio(s):</strong> " + html_escape(join(folios, ", ")) + "</p>";
    // The preview keeps its completion line while no date is set, whereas the exported PDF and
    // Word contracts leave theirs out.
    const std::string completion = t.proposed_completion_date.value_or("TBC");
    // Each value from the matter is escaped before it is joined in, since names, addresses and
    // conditions may hold "<" or "&". A new line with matter data must do the same. The template
    // version and the draft notice go in unescaped, so those constants must stay valid as HTML.
    const std::vector<std::string> lines = {
        "<!DOCTYPE html>",
        "<html><head><meta charset=\"utf-8\"/>",
        "<style>",
        "body { font-family: 'Times New Roman', Times, serif; max-width: 800px; margin: 2rem auto; line-height: 1.5; "
        "color: #1a1a1a; }",
        "h1 { text-align: center; font-size: 1.4rem; }",
        "h2 { font-size: 1.1rem; border-bottom: 1px solid #ccc; padding-bottom: 0.25rem; margin-top: 1.5rem; }",
        ".notice { color: #b45309; font-style: italic; text-align: center; }",
        ".header { text-align: center; font-size: 0.85rem; color: #555; margin-bottom: 2rem; }",
        "</style></head><body>",
        "<div class=\"header\">Template version: " + std::string(kTemplateVersion) + "</div>",
        "<h1>CONTRACT FOR SALE</h1>",
        "<p class=\"notice\">" + std::string(kDraftNotice) + "</p>",
        "<h2>1. Parties</h2>",
        "<p><strong>Vendor(s):</strong> " + html_escape(join_with_and(d.sellers)) + "</p>",
        "<p><strong>Purchaser(s):</strong> " + html_escape(join_with_and(d.buyers)) + "</p>",
        "<h2>2. Property</h2>",
        "<p><strong>Address:</strong> " + html_escape(p.address) + "</p>",
        "<p><strong>Type:</strong> " + html_escape(p.property_type) + " | <strong>Tenure:</strong> " +
            html_escape(p.tenure) + " | <strong>Title:</strong> " + html_escape(p.title_type) + "</p>",
        folio_line,
        "<h2>3. Purchase Price</h2>",
        "<p><strong>Price:</strong> " + html_escape(format_contract_money(t.purchase_price, t.currency)) + "</p>",
        "<p><strong>Deposit:</strong> " + html_escape(format_contract_money(t.deposit.amount, t.currency)) + "</p>",
        "<p><strong>Balance:</strong> " + html_escape(format_contract_money(t.balance_due, t.currency)) + "</p>",
        "<p><strong>Completion:</strong> " + html_escape(completion) + "</p>",
        "<h2>4. Fixtures and Fittings</h2>",
        "<p>" + html_escape(fixtures_or_default(p.fixtures_fittings)) + "</p>",
        "<h2>5. General Conditions</h2>",
        "<p>The General Conditions of Sale (Law Society of Ireland edition) shall apply save as varied by the Special "
        "Conditions below.</p>",
        "<h2>6. Special Conditions</h2>",
        conditions_block(d),
        "<h2>7. Solicitors</h2>",
        "<p><strong>Vendor:</strong> " + html_escape(d.solicitors.vendor.firm_name) + "</p>",
        "<p><strong>Purchaser:</strong> " + html_escape(d.solicitors.purchaser.firm_name) + "</p>",
        "</body></html>",
    };
    return join(lines, "\n");
}

// The prefix brings the opening bracket and this adds the closing one: "Firm draft (" with the
// name "A & B" gives "Firm draft (A & B)". The fallback is a complete label with its own brackets.
// The result is plain text, not escaped like the page.
std::string labelled(const char* prefix, const std::string& firm_name, const char* otherwise) {
    return is_blank(firm_name) ? std::string(otherwise) : std::string(prefix) + firm_name + ")";
}

}  // namespace

// Findings do not hold the page back: it is rendered whatever the validation reports.
CfsPreview contract_preview_html(const MatterPayload& data) {
    CfsPreview out;
    out.warnings = validate_contract(data);
    out.html = preview_page(data);
    return out;
}

CfsDocumentComparison compare_contract_documents(const MatterPayload& firm) {
    // The vendor's side is derived from the firm's payload on each call, so the caller passes one
    // matter, not two.
    const MatterPayload vendor = derive_vendor_version(firm);
    CfsDocumentComparison out;
    // The vendor's version goes first and the firm's second; swapping them would turn each
    // difference round.
    out.diffs = compare_versions(vendor, firm);
    out.diff_count = static_cast<std::int32_t>(out.diffs.size());
    out.vendor_html = preview_page(vendor);
    out.firm_html = preview_page(firm);
    // The firm's draft is labelled with the purchaser's solicitors, as the firm acts on that side
    // here, and the received contract with the vendor's.
    out.vendor_label = labelled("Vendor contract (", firm.solicitors.vendor.firm_name, "Vendor contract (received)");
    out.firm_label = labelled("Firm draft (", firm.solicitors.purchaser.firm_name, "Firm draft (working copy)");
    return out;
}

}  // namespace tb::cfs
