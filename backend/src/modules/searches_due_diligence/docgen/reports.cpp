/*
 * Writes the due diligence summary and the planning and BER checklists, each as PDF and as Word.
 * Both summary forms walk the matter's searches and findings directly. Both checklist forms draw
 * on one shared list of text lines, then work out from each line's content how to set it, so a
 * change to the wording of those lines can change their layout. The page furniture comes from the
 * shared letterhead and heading helpers.
 */
#include <array>

#include "modules/searches_due_diligence/docgen/documents.hpp"
#include "modules/searches_due_diligence/docgen/page_setup.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::sdd {

namespace {

constexpr const char* kDash = "\xE2\x80\x94";

// The third field is the key of the catalogue search whose status answers the item, and it must
// match that key exactly. Several items may share one key, as the first two do. With nullopt the
// item is left for a person to check.
constexpr std::array<SddChecklistItem, 8> kPlanningItems = {{
    {"Planning register search ordered", "Confirm search covers correct folio / address and planning authority.", "planning_search"},
    {"Granted permissions identified", "List all planning permissions, conditions and expiry dates; obtain copies.", "planning_search"},
    {"Enforcement / warning notices", "Confirm no outstanding enforcement notices or appeal proceedings.", "planning_enforcement"},
    {"Building regulations compliance", "Commencement notice, certificate of compliance on completion, or exemption.", "building_compliance"},
    {"Unauthorised development / retention", "Assess any works without permission; retention or regularisation required?", std::nullopt},
    {"Planning conditions still binding", "Identify conditions affecting use, occupancy, parking or landscaping.", std::nullopt},
    {"Part V / social housing obligations", "Confirm whether Part V agreement or exemption certificate applies.", std::nullopt},
    {"Client advised on planning findings", "Record advice given and any further reports commissioned.", std::nullopt},
}};

constexpr std::array<SddChecklistItem, 8> kBerItems = {{
    {"BER certificate obtained", "Required for sale of residential property (SI 243/2012).", "ber_certificate"},
    {"BER number and rating verified", "Cross-check SEAI register; rating matches certificate.", "ber_certificate"},
    {"Property address matches certificate", "BER address must correspond with folio / contract address.", "ber_certificate"},
    {"Assessment date within validity", "BER valid for 10 years from date of issue.", "ber_certificate"},
    {"Registered assessor details", "Assessor registration number recorded on certificate.", std::nullopt},
    {"Advisory report provided (if applicable)", "New build / first sale may require advisory report for purchaser.", std::nullopt},
    {"Vendor obligation discharged", "Confirm vendor has supplied BER before marketing / contract.", std::nullopt},
    {"Client advised on energy rating", "Note rating implications for lending and retrofit costs.", std::nullopt},
}};

std::string matter_line(const std::optional<std::string>& reference) { return "Matter: " + reference_or_dash(reference); }

// Finds the status text for one checklist item from the first search with its key. Visibility is
// not looked at, so a search hidden by a rule change still reports its status here, although the
// summaries leave it out.
std::string item_status(const SddChecklistItem& item, const SddDetail& d) {
    if (!item.search_key) return "Manual check";
    for (const auto& s : d.searches) {
        if (s.key != *item.search_key) continue;
        std::string out = search_status_label(s.status);
        // A result cleared on the screen (stored "" or blanks) is none, as
        // the preview shows it: no dash left hanging after the status.
        if (const std::string* result = recorded_text(s.result_summary)) out += std::string(" ") + kDash + " " + *result;
        return out;
    }
    // The item names a search, but the matter holds none under that key. This differs from a
    // manual item, which names no search at all.
    return "Not in checklist";
}

std::string provider_or_dash(const SearchItem& s) {
    const std::string* provider = recorded_text(s.provider);
    return provider ? *provider : std::string(kDash);
}

// Picks out the numbered item lines, such as "1. BER certificate obtained". Guidance and status
// lines begin with three spaces, and the matter line begins with "Matter: ", so a reference such
// as 2024/17 does not make that line count as numbered.
bool starts_with_digit(const std::string& s) { return !s.empty() && s.front() >= '0' && s.front() <= '9'; }

}  // namespace

// constinit makes the compiler refuse an initialiser that would have to run at start-up, so other
// static objects can read these lists whatever the order of initialisation.
constinit const SddChecklist SDD_PLANNING_CHECKLIST{"PLANNING DUE DILIGENCE CHECKLIST", kPlanningItems};
constinit const SddChecklist SDD_BER_CHECKLIST{"BER CERTIFICATE VERIFICATION CHECKLIST", kBerItems};

Result<std::string> sdd_summary_pdf(const SddDetail& d, const SddDocumentInputs& in,
                                    const std::optional<std::string>& reference) {
    docgen::PdfReport r = sdd_pdf_letterhead("Due Diligence Summary", in);
    r.flow.push_back({"DUE DILIGENCE SUMMARY", kBodyPt, true});
    add_gap(r, 1);
    r.flow.push_back({matter_line(reference), kBodyPt});
    r.flow.push_back({docgen::labelled_line("Property", d.property.address), kBodyPt});
    add_gap(r, 1);
    // Table cells use body size; only the header row asks for bold.
    auto cell = [](std::string text, bool bold = false) { return docgen::PdfParagraph{std::move(text), kBodyPt, bold}; };
    // The table starts with its header row, and each row pushed below needs the same three cells
    // in the same order.
    docgen::PdfTable table{{3, 2, 2}, {{cell("Search", true), cell("Status", true), cell("Provider", true)}}, true};
    for (const auto& s : d.searches)
        if (s.visible)
            table.rows.push_back({cell(s.title), cell(search_status_label(s.status)), cell(provider_or_dash(s))});
    r.flow.push_back(docgen::pdf_table_element(std::move(table)));
    add_gap(r, 1);
    // The heading is written only when a finding follows it, so a matter without findings ends
    // after the table.
    if (!d.findings.empty()) {
        r.flow.push_back({"Findings", kBodyPt, true});
        for (const auto& f : d.findings)
            r.flow.push_back({"\xE2\x80\xA2 " + f.title + " " + kDash + " " + f.description, kBodyPt});
    }
    return docgen::render_pdf_report(r);
}

// Carries the same facts as the PDF summary, but as a flat run of paragraphs: a bullet for each
// visible search in place of the table, and a "Finding: " prefix in place of a heading.
Result<std::string> sdd_summary_docx(const SddDetail& d, const SddDocumentInputs& in,
                                     const std::optional<std::string>& reference) {
    auto paras = sdd_docx_heading(in);
    paras.push_back({"DUE DILIGENCE SUMMARY", 0, true});
    paras.push_back({matter_line(reference)});
    paras.push_back({docgen::labelled_line("Property", d.property.address)});
    for (const auto& s : d.searches)
        if (s.visible)
            paras.push_back({"\xE2\x80\xA2 " + s.title + " " + kDash + " " + search_status_label(s.status) + " (" +
                             provider_or_dash(s) + ")"});
    for (const auto& f : d.findings) paras.push_back({"Finding: " + f.title + " " + kDash + " " + f.description});
    return docgen::build_docx(paras);
}

// The single source of checklist content for both file formats. The date is passed in, so the same
// inputs give the same lines. Empty strings are part of the result: they separate the blocks, and
// the PDF turns them into gaps. Each item takes four lines: number and label, guidance, status,
// blank.
std::vector<std::string> sdd_checklist_lines(const SddChecklist& list, const SddDetail& d,
                                             const std::optional<std::string>& reference, std::chrono::sys_days today) {
    std::vector<std::string> lines = {std::string(list.heading), "", matter_line(reference),
                                      docgen::labelled_line("Property", d.property.address), "Date: " + format_letter_date(today), ""};
    int n = 0;
    for (const auto& item : list.items) {
        lines.push_back(std::to_string(++n) + ". " + std::string(item.label));
        lines.push_back("   Guidance: " + std::string(item.guidance));
        lines.push_back("   Status: " + item_status(item, d));
        lines.push_back("");
    }
    return lines;
}

Result<std::string> sdd_checklist_pdf(const SddChecklist& list, const SddDetail& d, const SddDocumentInputs& in,
                                      const std::optional<std::string>& reference) {
    docgen::PdfReport r = sdd_pdf_letterhead(list.heading, in);
    // The lines belong to a temporary vector that lives until the loop ends, so each string can be
    // moved into the report instead of copied.
    for (auto& line : sdd_checklist_lines(list, d, reference, in.today)) {
        // Blank lines become measured gaps. The heading and numbered lines are bold and the rest
        // is plain body text.
        if (line.empty()) add_gap(r, 1);
        else if (line == list.heading) r.flow.push_back({std::move(line), kBodyPt, true});
        else if (starts_with_digit(line)) r.flow.push_back({std::move(line), kBodyPt, true});
        else r.flow.push_back({std::move(line), kBodyPt});
    }
    return docgen::render_pdf_report(r);
}

Result<std::string> sdd_checklist_docx(const SddChecklist& list, const SddDetail& d, const SddDocumentInputs& in,
                                       const std::optional<std::string>& reference) {
    auto paras = sdd_docx_heading(in);
    for (auto& line : sdd_checklist_lines(list, d, reference, in.today)) {
        // Worked out before the push, because the braces are evaluated left to right and the line
        // would already have been moved from when tested there.
        const bool bold = line == list.heading || starts_with_digit(line);
        paras.push_back({std::move(line), 0, bold});
    }
    return docgen::build_docx(paras);
}

}  // namespace tb::sdd
