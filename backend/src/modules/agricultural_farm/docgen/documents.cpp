/*
 * Turns farm matter records into downloadable reports, returned as file bytes in a string, with
 * nothing stored here. The forestry checklist is written once as plain lines by
 * forestry_checklist_body, and the PDF and Word functions both lay out those same lines, so a
 * change of wording reaches both. A fixed table of points decides what is printed and in what
 * order; the matter's checklist items supply just the status of each point. The risk workbook is
 * separate and reads its figures and defect rows from the matter detail.
 */
#include "modules/agricultural_farm/docgen/documents.hpp"

#include "services/defect_register/report_files.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/document_day.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/xlsx_book.hpp"

namespace tb::farm {

namespace {

struct ForestryPoint {
    const char* label;
    const char* guidance;
    const char* item_key;  // none: a point the solicitor checks by hand
};
// The order here is the printed order and gives the numbers. Each key must equal an item key of
// the investigation catalogue, or the point prints as "Not in checklist". Points 1 and 3 both name
// ent_forestry_licence, so they show the same status and notes.
constexpr ForestryPoint kForestryPoints[] = {
    {"Forestry present on holding confirmed",
     "Identify plantation, woodland and roadside trees from folio, LPIS and inspection.", "ent_forestry_licence"},
    {"Felling licence (Forestry Act 2014)",
     "Confirm valid felling licence from Department of Agriculture for any recent or planned felling.",
     "ent_forestry_felling"},
    {"Afforestation / reforestation licence",
     "Check whether afforestation grant or licence conditions bind the vendor.", "ent_forestry_licence"},
    {"Environmental impact / appropriate assessment",
     "Assess whether Natura 2000 or SPA/SAC designations require further reports.", nullptr},
    {"Roadside trees and overhang", "Confirm no outstanding Tree Preservation Orders or road authority notices.",
     "ent_roadside_trees"},
    {"ACRES, eco-scheme and other environmental scheme obligations", "Identify binding commitments that transfer with the land.",
     "ent_greening_requirements"},
    {"Timber sales contracts / forward sales", "Disclose any outstanding timber contracts or crop sales.", nullptr},
    {"Client advised on forestry findings", "Record advice given and any further forestry reports commissioned.",
     nullptr},
};

// The switch has no default, so a compiler that checks enum switches can point out a status added
// later without a label.
std::string status_label(InvestigationItemStatus s) {
    switch (s) {
        case InvestigationItemStatus::pending: return "Pending";
        case InvestigationItemStatus::in_progress: return "In progress";
        case InvestigationItemStatus::clear: return "Clear";
        case InvestigationItemStatus::issue_found: return "Issue found";
        case InvestigationItemStatus::not_applicable: return "N/A";
    }
    // Reached only by a value outside the five cases, which then reads as pending.
    return "Pending";
}

// The first item with the point's key answers for it and later duplicates are ignored. An
// issue_found item with the note "Expired" gives "Issue found — Expired"; an absent or empty note
// adds nothing, not even the dash.
std::string point_status(const ForestryPoint& p, const std::vector<InvestigationItem>& items) {
    // Must come before the loop, because comparing a std::string with a null pointer is undefined.
    if (!p.item_key) return "Manual check";
    for (const auto& item : items) {
        if (item.item_key != p.item_key) continue;
        std::string text = status_label(item.status);
        if (item.notes && !item.notes->empty()) text += " — " + *item.notes;
        return text;
    }
    // The list given may lack the point: ent_roadside_trees, for one, belongs to the full
    // checklist only.
    return "Not in checklist";
}

// Puts the line break between lines and none after the last, so "a", "", "b" becomes "a", an empty
// line, then "b".
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

}  // namespace

// Six heading lines and four for each of the eight points make 6 + 8 × 4 = 38. The PDF layout
// recognises lines by their text, so the title must stay a line of its own and only point headings
// may begin with a digit.
std::vector<std::string> forestry_checklist_body(std::string_view title, const std::vector<InvestigationItem>& items,
                                                 const std::optional<std::string>& matter_reference,
                                                 const std::optional<std::string>& property_address) {
    // An absent value and an empty one both print as a dash, so the label is never left bare.
    auto or_dash = [](const std::optional<std::string>& v) { return v && !v->empty() ? *v : std::string("—"); };
    std::vector<std::string> lines{std::string(title),
                                   "",
                                   "Matter: " + or_dash(matter_reference),
                                   "Property: " + or_dash(property_address),
                                   "Date: " + docgen::document_day_words(),
                                   ""};
    int n = 1;
    for (const auto& p : kForestryPoints) {
        lines.push_back(std::to_string(n++) + ". " + p.label);
        lines.push_back(std::string("   Guidance: ") + p.guidance);
        lines.push_back("   Status: " + point_status(p, items));
        lines.push_back("");
    }
    return lines;
}

// Rebuilds the layout from the plain lines: an empty line becomes a gap, and the title and the
// numbered headings get the same flag as the firm's name. A note that begins with a digit stays
// ordinary text, since its line starts with the indented "Status:" label.
Result<std::string> forestry_checklist_pdf(const AftDocSettings& s, const std::vector<InvestigationItem>& items,
                                           const std::optional<std::string>& matter_reference,
                                           const std::optional<std::string>& property_address) {
    docgen::PdfReport r;
    r.title = std::string(kForestryChecklistTitle);
    auto gap = [&](int lines) {
        for (int i = 0; i < lines; ++i) r.flow.push_back({"", 12});
    };
    r.flow.push_back({s.firm_name, 14, true});
    gap(2);
    // The loop owns the returned lines, so each can be moved into the report once the tests on it
    // are done.
    for (auto& line : forestry_checklist_body(kForestryChecklistTitle, items, matter_reference, property_address)) {
        if (line.empty()) gap(1);
        else if (line == kForestryChecklistTitle) r.flow.push_back({std::move(line), 12, true});
        else if (line[0] >= '0' && line[0] <= '9') r.flow.push_back({std::move(line), 12, true});
        else r.flow.push_back({std::move(line), 12});
    }
    gap(2);
    r.flow.push_back({s.settings.disclaimer_text, 8, false, true});
    return docgen::render_pdf_report(r);
}

Result<std::string> forestry_checklist_docx(const AftDocSettings& s, const std::vector<InvestigationItem>& items,
                                            const std::optional<std::string>& matter_reference,
                                            const std::optional<std::string>& property_address) {
    // The body is joined into one text, while the firm's details come separately from the settings
    // through letterhead_of.
    const auto body = forestry_checklist_body(kForestryChecklistTitle, items, matter_reference, property_address);
    return docgen::build_text_docx(kForestryChecklistTitle, joined(body), defect_register::letterhead_of(s));
}

// Builds two sheets from one detail: the counts, then a row for each defect whatever its status,
// so the second sheet can list more defects than are counted open.
Result<std::string> aft_risk_summary_xlsx(const AftMatterDetail& detail, std::string_view matter_title) {
    double lpis = 0;
    for (const auto& p : detail.entitlements.lpis_parcels) lpis += p.hectares;
    // Counted afresh from the defect rows, beside the count carried in detail.wip. Whatever is
    // neither resolved nor waived is open: five defects with one resolved and one waived give 3.
    int open = 0;
    for (const auto& d : detail.defects)
        if (d.status != DefectStatus::resolved && d.status != DefectStatus::waived) ++open;
    const docgen::XlsxSheet summary =
        defect_register::summary_sheet("Farm Transaction Risk Summary", matter_title,
                                       {{"Open defects", detail.wip.open_defects},
                                        {"Critical open", detail.wip.critical_defects},
                                        {"Investigation items", static_cast<double>(detail.investigation_items.size())},
                                        {"LPIS hectares", lpis + 0.0},  // + 0.0: never a negative zero
                                        {"Open (recalculated)", open}});
    docgen::XlsxSheet defects{"Defects", {}};
    const char* headers[] = {"Title", "Risk", "Status", "Defect key"};
    // Headings take row 0. The loop below writes the same four column numbers, so a new column
    // needs a heading, a higher bound here and a cell there.
    for (int col = 0; col < 4; ++col) defects.cells.push_back({0, col, std::string(headers[col]), true});
    // Data starts under the headings; a matter with no defects leaves a sheet with the heading row
    // alone.
    int row = 1;
    for (const auto& d : detail.defects) {
        defects.cells.push_back({row, 0, d.title, false});
        defects.cells.push_back({row, 1, std::string(json::enum_name(d.risk_level)), false});
        defects.cells.push_back({row, 2, std::string(json::enum_name(d.status)), false});
        defects.cells.push_back({row, 3, d.defect_key, false});
        ++row;
    }
    return docgen::write_xlsx({summary, defects});
}

}  // namespace tb::farm
