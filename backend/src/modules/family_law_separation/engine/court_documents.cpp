/*
 * Turns a matter, its separation detail and the firm's settings into finished document text,
 * keeping no state and reading nothing beyond its arguments. Each builder first settles the
 * passages that vary, taking the recorded text or else a stock sentence or bracketed placeholder,
 * and then passes one ordered list of paragraphs to the joiner that puts the line breaks in.
 * Missing data therefore shows up as wording in the document and not as an error, since no
 * function here returns a failure.
 */
#include "modules/family_law_separation/engine/court_documents.hpp"

#include "services/docgen/merge_values.hpp"
#include "services/docgen/text_render.hpp"
#include "base/text_trim.hpp"

namespace tb::family_law {

namespace {

// Joins with line breaks between parts and none at the end. An empty part still takes its place,
// which is how the builders get blank lines: "a", "", "b" gives "a\n\nb".
std::string lines(std::initializer_list<std::string> parts) {
    std::string out;
    bool first = true;
    for (const auto& p : parts) {
        if (!first) out += '\n';
        out += p;
        first = false;
    }
    return out;
}

// An empty list gives an empty text, and the consent order relies on that to tell that there is
// nothing to list.
std::string joined(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

std::string reference(const matter::Matter& m) {
    // A reference of spaces alone counts as missing, but one that is used goes out exactly as
    // recorded, untrimmed.
    return m.reference && !text::is_blank_text(*m.reference) ? *m.reference : "[Reference]";
}

// The spouse the record names wins, even as an empty text; then the
// opposing party of the matter's case.
std::string other_party(const FlsMatterDetail& d, const matter::Matter& m, const char* placeholder) {
    // Only an absent name falls through to the next source, so the placeholder appears when both
    // the spouse and the opposing party are unset.
    if (d.testator.spouse_name) return *d.testator.spouse_name;
    if (m.case_profile.opposing_party) return *m.case_profile.opposing_party;
    return placeholder;
}

// Parentheses matter here: with braces the string would hold two characters, code 25 and an
// underscore, and not 25 underscores.
const std::string kRule(25, '_');

}  // namespace

// The test is whether a value is present, not its size, so an asset recorded at zero is printed as
// an amount and not as TBC. Lines keep the order of the assets.
std::vector<std::string> format_separation_asset_lines(const std::vector<drafting::AssetEntry>& assets) {
    std::vector<std::string> out;
    out.reserve(assets.size());
    for (const auto& a : assets)
        out.push_back("- " + a.description + " (" +
                      (a.estimated_value ? docgen::money_eur(*a.estimated_value) : std::string("TBC")) + ")");
    return out;
}

// Custody, maintenance and property are worked out first because each has its own fallback; the
// remaining clauses are fixed wording.
std::string build_consent_order_text(const FlsMatterDetail& d, const matter::Matter& m,
                                     const templates::DocSettingsBase& firm, const std::string& date) {
    std::vector<std::string> guardians;
    for (const auto& g : d.guardians) guardians.push_back(g.full_name);
    const std::string custody_names = joined(guardians, ", ");
    // The joined text is tested, not the list, so a single guardian with an empty name also gets
    // the joint custody sentence. Guardians A and B give "Guardians / carers: A, B".
    const std::string custody = custody_names.empty() ? "Joint custody arrangements as agreed between the parties."
                                                      : "Guardians / carers: " + custody_names;
    // Notes that are present but empty are still used, leaving the clause without text under its
    // heading. The mediation letter reads the same field as its list of issues, so one wording
    // serves both documents.
    const std::string maintenance =
        d.planning_notes ? *d.planning_notes : "Periodic maintenance and spousal support as agreed between the parties.";
    const std::string asset_lines = joined(format_separation_asset_lines(d.assets), "\n");
    // Every asset line has at least its dash and brackets, so this text is empty only when there
    // are no assets. The escapes are the UTF-8 bytes of a long dash; the space after them ends the
    // last escape, which would otherwise swallow a following letter from A to F.
    const std::string property = asset_lines.empty() ? "Property adjustment order \xE2\x80\x94 terms to be agreed and inserted."
                                                     : "Property adjustment:\n" + asset_lines;
    // Each comma ends a paragraph. Neighbouring literals without a comma between them are one
    // paragraph split over source lines, so adding or dropping a comma changes the layout. The
    // property entry may itself span several lines.
    return lines({"IN THE FAMILY COURT",
                  "Court: Circuit Family Court",
                  docgen::labelled_line("Matter", m.title),
                  "Reference: " + reference(m),
                  "Date: " + date,
                  "",
                  "CONSENT ORDER",
                  // Judicial separation is granted under the 1989 Act, its ancillary
                  // orders under the 1995 Act; the 2019 Act changed only divorce.
                  "(Judicial Separation \xE2\x80\x94 Judicial Separation and Family Law Reform Act 1989 and Family Law Act 1995)",
                  "",
                  "BETWEEN:",
                  d.testator.full_name,
                  "Applicant",
                  "\xE2\x80\x94 AND \xE2\x80\x94",
                  other_party(d, m, "[Respondent]"),
                  "Respondent",
                  "",
                  "UPON hearing the parties and upon reading the affidavit of the Applicant and the draft consent "
                  "terms agreed between the parties, IT IS ORDERED BY CONSENT:",
                  "",
                  "1. CUSTODY / ACCESS",
                  custody,
                  "",
                  "2. MAINTENANCE",
                  maintenance,
                  "",
                  "3. PROPERTY ADJUSTMENT",
                  property,
                  "",
                  "4. PENSION ADJUSTMENT",
                  "Pension adjustment order \xE2\x80\x94 actuarial valuation to be obtained if required.",
                  "",
                  "5. VARIATION / REVIEW",
                  "Either party may apply to vary this order on notice.",
                  "",
                  "6. COSTS",
                  "Each party to bear own costs unless otherwise agreed.",
                  "",
                  "IT IS FURTHER ORDERED that the parties' solicitors do lodge this order with the Court Office "
                  "within 14 days.",
                  "",
                  kRule + std::string(10, ' ') + kRule,
                  "Applicant's Solicitor" + std::string(16, ' ') + "Respondent's Solicitor",
                  firm.firm_name,
                  "Prepared by " + firm.firm_name + " \xE2\x80\x94 educational draft only; review before filing."});
}

std::string build_mediation_referral_text(const FlsMatterDetail& d, const matter::Matter& m,
                                          const templates::DocSettingsBase& firm, const std::string& date) {
    const std::string issues =
        d.planning_notes ? *d.planning_notes
                         : "Custody, maintenance, and property adjustment arising from marital breakdown.";
    // The firm's block is the same four lines for every firm: a court office
    // reads the letterhead where it expects it, a detail not yet given empty.
    std::string address = firm.address_line1;
    // The second address line shares the first one's row, "1 Main Street, Floor 2", so the block
    // keeps its height with or without it.
    if (firm.address_line2 && !firm.address_line2->empty()) address += ", " + *firm.address_line2;
    const std::string head = lines({firm.firm_name, address, firm.city + ", " + firm.county,
                                    "Tel: " + firm.phone + " | Email: " + firm.email});
    // The letterhead goes in as a single entry that already holds its own line breaks. The
    // service's name and address stay as bracketed placeholders, since none of the arguments is
    // used for them.
    return lines({head,
                  "",
                  "Date: " + date,
                  "",
                  "[Mediation Service Name]",
                  "[Address]",
                  "",
                  "Dear Sir/Madam,",
                  "",
                  docgen::fill_named_fields("Re: Mediation referral \xE2\x80\x94 {{title}}", {{"title", m.title}}),
                  "Our ref: " + reference(m),
                  "Parties: " + d.testator.full_name + " and " + other_party(d, m, "[Other party]"),
                  "",
                  "We act for " + d.testator.full_name + " in family law proceedings concerning judicial separation.",
                  "",
                  "The issues in dispute include:",
                  issues,
                  "",
                  "Both parties have been advised of the benefits of family mediation. We refer this matter for "
                  "mediation in accordance with the Mediation Act 2017 and would be grateful if you would contact "
                  "both parties to arrange an initial assessment session.",
                  "",
                  "Please copy correspondence to this office. We enclose contact details for both parties on request.",
                  "",
                  "Yours faithfully,",
                  "",
                  kRule,
                  firm.firm_name});
}

}  // namespace tb::family_law
