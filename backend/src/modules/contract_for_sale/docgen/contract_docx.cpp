// The contract for sale as Word: the built-in document, the values that fill
// a firm's own template, the sample template and its placeholder help.
#include "modules/contract_for_sale/docgen/contract_documents.hpp"
#include "modules/contract_for_sale/engine/contract_text.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::cfs {

namespace {

using docgen::DocxParagraph;

// Appends body text at size 0, bold on request. The bold flag goes to every line when the text is
// split.
void text(std::vector<DocxParagraph>& out, const std::string& s, bool bold = false) {
    // A run holds no line break: a text of several lines is one paragraph per line.
    if (s.find('\n') == std::string::npos) {
        out.push_back({s, 0, bold});
        return;
    }
    for (auto& line : docgen::split_body_lines(s)) out.push_back({std::move(line), 0, bold});
}
// Word sizes count half-points, so 24 is 12 pt.
void heading(std::vector<DocxParagraph>& out, std::string s) { out.push_back({std::move(s), 24, true}); }

// A condition's text with the address, `completion` and the price in it.
std::string condition_text(std::string_view body, const MatterPayload& d, const std::string& completion) {
    // The caller passes the completion wording ready made. Both ways into this function give
    // "completion" when the matter has no date, so a condition reads the same in the built-in
    // contract and in a firm's template.
    const auto& t = d.transaction;
    return docgen::replace_named_fields(body, {{"PROPERTY_ADDRESS", d.property.address},
                                               {"COMPLETION_DATE", completion},
                                               {"PURCHASE_PRICE", format_contract_money(t.purchase_price, t.currency)}});
}

// "1. <title>\n<text>\n\n2. ..." then the free text; "None." without either.
std::string numbered_conditions(const MatterPayload& d, const std::string& completion) {
    const SpecialConditionsData& sc = d.special_conditions;
    // The guard keeps the placeholder from being filled with an empty text when there are no
    // conditions.
    if (!has_special_conditions(sc)) return "None.";
    std::string out;
    // Counts from 1, since it is raised before it is printed. Conditions A and B with texts x and
    // y and no free text give "1. A\nx\n\n2. B\ny\n\n", and the trim at the end takes off the last
    // blank line.
    int n = 0;
    for (const auto& c : sc.selected)
        out += std::to_string(++n) + ". " + c.title + "\n" + condition_text(c.text, d, completion) + "\n\n";
    // The free text goes in as typed; just the selected conditions pass through condition_text, so
    // a field name in the free text stays as it is.
    if (!is_blank(sc.free_text)) out += "Additional special conditions:\n" + sc.free_text;
    return std::string(trim(out));
}

}  // namespace

// Both built-in contracts, PDF and Word, call this for each selected condition, so a change here
// alters the two together. The firm's template goes through numbered_conditions instead, which
// must be given the same fallback word.
std::string special_condition_text(std::string_view body, const MatterPayload& d) {
    const auto& date = d.transaction.proposed_completion_date;
    // The contract prints its completion date as it holds it, here as on the
    // completion line and in the firm's own template.
    return condition_text(body, d, date.value_or("completion"));
}

// Collects the whole document as a list of paragraphs in reading order and hands it to the writer
// once at the end, whose bytes or error become the result. The section numbers are part of the
// heading texts, so adding or moving a section means renumbering the later ones by hand.
Result<std::string> contract_docx(const MatterPayload& d, const CfsLetterhead& lh) {
    const auto& p = d.property;
    const auto& t = d.transaction;
    auto money = [&](const std::optional<double>& a) { return format_contract_money(a, t.currency); };
    // The list starts as the letterhead's paragraphs. With branding off that list is empty and the
    // title comes first.
    std::vector<DocxParagraph> out = render_docx_letterhead(lh);
    // Values go by position: the second is the size in half-points, so 32 is 16 pt, the third
    // makes it bold and the fifth centres it.
    out.push_back({"CONTRACT FOR SALE", 32, true, false, true});
    out.push_back({std::string(kDraftNotice), 0, false, true});
    text(out, "Template version: " + std::string(kTemplateVersion));

    heading(out, "1. PARTIES");
    text(out, "VENDOR(S): " + join_with_and(d.sellers));
    text(out, "PURCHASER(S): " + join_with_and(d.buyers));

    heading(out, "2. PROPERTY");
    text(out, "The property known as: " + p.address);
    text(out, "Property type: " + p.property_type + " | Tenure: " + p.tenure + " | Title: " + p.title_type);
    // A matter without folios gets no line at all, rather than a label with nothing after it.
    if (auto folios = folio_numbers(p); !folios.empty()) text(out, "Folio number(s): " + join(folios, ", "));

    heading(out, "3. PURCHASE PRICE AND DEPOSIT");
    text(out, "Purchase Price: " + money(t.purchase_price));
    text(out, "Deposit: " + money(t.deposit.amount));
    text(out, "Balance due on completion: " + money(t.balance_due));
    // The line is dropped while no date is set. The firm's template cannot drop its line, so
    // fill_contract_template puts "TBC" there.
    if (t.proposed_completion_date) text(out, "Completion date: " + *t.proposed_completion_date);

    heading(out, "4. FIXTURES AND FITTINGS");
    text(out, fixtures_or_default(p.fixtures_fittings));

    heading(out, "5. GENERAL CONDITIONS");
    text(out, std::string(kGeneralConditions));

    heading(out, "6. SPECIAL CONDITIONS");
    const auto& sc = d.special_conditions;
    if (!has_special_conditions(sc)) {
        text(out, "None.");
    } else {
        int n = 0;
        // Written out here rather than taken from numbered_conditions, because each title needs a
        // bold paragraph of its own while the wording under it stays plain. Numbering and order
        // must match that function, or the built-in contract and a firm's template would number
        // the same conditions differently.
        for (const auto& c : sc.selected) {
            text(out, std::to_string(++n) + ". " + c.title, true);
            text(out, special_condition_text(c.text, d));
        }
        if (!is_blank(sc.free_text)) {
            text(out, "Additional special conditions:", true);
            text(out, sc.free_text);
        }
    }

    heading(out, "7. SOLICITORS");
    text(out, "Vendor's Solicitors: " + d.solicitors.vendor.firm_name);
    text(out, "Purchaser's Solicitors: " + d.solicitors.purchaser.firm_name);
    return docgen::build_docx(out);
}

// Keys carry their braces and must match the template's text to the letter. Each placeholder in
// build_sample_contract_template and placeholder_help_entries has its key here; a new one added
// there needs an entry in this map too, or it has no value to be filled with.
docgen::TokenMap fill_contract_template(const MatterPayload& d, const CfsLetterhead& lh) {
    const auto& p = d.property;
    const auto& t = d.transaction;
    auto money = [&](const std::optional<double>& a) { return format_contract_money(a, t.currency); };
    // With branding off the firm's name, address, phone and email become empty values. Their keys
    // stay in the map, so the placeholders still have something to be replaced with. The matter
    // reference does not pass through here and is given either way.
    auto firm = [&](const std::string& v) { return lh.enabled ? v : std::string(); };
    // A missing completion date has two forms here: "TBC" where the date stands alone, and
    // "completion" inside the special conditions, where it has to read as part of a sentence.
    return {
        {"{{FIRM_NAME}}", firm(lh.firm_name)},
        {"{{FIRM_ADDRESS}}", firm(lh.address)},
        {"{{FIRM_DX}}", ""},  // the firm settings hold no DX number
        {"{{FIRM_PHONE}}", firm(lh.phone)},
        {"{{FIRM_EMAIL}}", firm(lh.email)},
        {"{{MATTER_REFERENCE}}", lh.reference},
        {"{{SELLER_NAMES}}", join_with_and(d.sellers)},
        {"{{BUYER_NAMES}}", join_with_and(d.buyers)},
        {"{{PROPERTY_ADDRESS}}", p.address},
        {"{{PROPERTY_DESCRIPTION}}", p.description},
        {"{{PROPERTY_TYPE}}", p.property_type},
        {"{{TENURE}}", p.tenure},
        {"{{TITLE_TYPE}}", p.title_type},
        {"{{FOLIO_NUMBERS}}", join(folio_numbers(p), ", ")},
        {"{{PURCHASE_PRICE}}", money(t.purchase_price)},
        {"{{DEPOSIT}}", money(t.deposit.amount)},
        {"{{BALANCE_DUE}}", money(t.balance_due)},
        // The firm's own wording prints the date as the contract holds it.
        {"{{COMPLETION_DATE}}", t.proposed_completion_date.value_or("TBC")},
        {"{{FIXTURES_FITTINGS}}", fixtures_or_default(p.fixtures_fittings)},
        {"{{VENDOR_SOLICITOR}}", d.solicitors.vendor.firm_name},
        {"{{PURCHASER_SOLICITOR}}", d.solicitors.purchaser.firm_name},
        {"{{SPECIAL_CONDITIONS}}", numbered_conditions(d, t.proposed_completion_date.value_or("completion"))},
        {"{{TEMPLATE_VERSION}}", std::string(kTemplateVersion)},
        {"{{TEMPLATE_NOTICE}}", std::string(kDraftNotice)},
    };
}

// The layout holds no matter data, just placeholders between fixed words, so it needs no
// arguments. It has no general conditions section, which makes the special conditions number 5
// here and 6 in contract_docx.
Result<std::string> build_sample_contract_template() {
    auto h = [](const char* s) { return DocxParagraph{s, 24, true}; };
    // Sets the text alone and leaves the other fields at their defaults; with an empty string it
    // serves as a spacer line.
    auto plain = [](const char* s) { return DocxParagraph{s}; };
    return docgen::build_docx({
        {"{{FIRM_NAME}}", 28, true},
        plain("{{FIRM_ADDRESS}}"),
        plain("Tel: {{FIRM_PHONE}} | Email: {{FIRM_EMAIL}} | DX: {{FIRM_DX}}"),
        plain(""),
        {"CONTRACT FOR SALE", 32, true},
        {"{{TEMPLATE_NOTICE}}", 0, false, true},
        plain("Matter ref: {{MATTER_REFERENCE}}"),
        h("1. PARTIES"),
        plain("Vendor(s): {{SELLER_NAMES}}"),
        plain("Purchaser(s): {{BUYER_NAMES}}"),
        h("2. PROPERTY"),
        plain("{{PROPERTY_ADDRESS}}"),
        plain("Folio(s): {{FOLIO_NUMBERS}} | Type: {{PROPERTY_TYPE}} | Tenure: {{TENURE}}"),
        h("3. PURCHASE PRICE"),
        plain("Price: {{PURCHASE_PRICE}} | Deposit: {{DEPOSIT}} | Balance: {{BALANCE_DUE}}"),
        plain("Completion: {{COMPLETION_DATE}}"),
        h("4. FIXTURES AND FITTINGS"),
        plain("{{FIXTURES_FITTINGS}}"),
        h("5. SPECIAL CONDITIONS"),
        plain("{{SPECIAL_CONDITIONS}}"),
        h("6. SOLICITORS"),
        plain("Vendor: {{VENDOR_SOLICITOR}}"),
        plain("Purchaser: {{PURCHASER_SOLICITOR}}"),
    });
}

// Pairs for display, each a key as typed in the template and a short description. Nothing is
// filled from this list; the values come from fill_contract_template, so a key renamed there must
// be renamed here.
std::vector<PlaceholderHelpEntry> placeholder_help_entries() {
    return {
        {"{{FIRM_NAME}}", "Your firm name"},
        {"{{FIRM_ADDRESS}}", "Your firm address"},
        {"{{FIRM_DX}}", "DX address"},
        {"{{FIRM_PHONE}}", "Firm phone"},
        {"{{FIRM_EMAIL}}", "Firm email"},
        {"{{MATTER_REFERENCE}}", "Matter reference number"},
        {"{{SELLER_NAMES}}", "Vendor(s)"},
        {"{{BUYER_NAMES}}", "Purchaser(s)"},
        {"{{PROPERTY_ADDRESS}}", "Property address"},
        {"{{PROPERTY_DESCRIPTION}}", "Property description"},
        {"{{FOLIO_NUMBERS}}", "Folio number(s)"},
        {"{{PURCHASE_PRICE}}", "Purchase price"},
        {"{{DEPOSIT}}", "Deposit amount"},
        {"{{BALANCE_DUE}}", "Balance due on completion"},
        {"{{COMPLETION_DATE}}", "Proposed completion date"},
        {"{{FIXTURES_FITTINGS}}", "Fixtures and fittings"},
        {"{{SPECIAL_CONDITIONS}}", "Numbered special conditions"},
        {"{{VENDOR_SOLICITOR}}", "Vendor's solicitor firm"},
        {"{{PURCHASER_SOLICITOR}}", "Purchaser's solicitor firm"},
    };
}

}  // namespace tb::cfs
