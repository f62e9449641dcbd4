// The preview page: the statement's lines, the checklist and the warnings in
// one small HTML document of fixed shape.
#include "modules/closing_statement/docgen/documents.hpp"
#include "modules/closing_statement/engine/values.hpp"
#include "modules/closing_statement/engine/warnings.hpp"
#include "services/docgen/escape.hpp"

namespace tb::closing {

namespace {

using docgen::html_escape;

// Gives the ending of the item's CSS class, not text for the reader. Any status without a case of
// its own, including one added to the enum later, counts as pending.
const char* checklist_class(ChecklistStatus s) {
    switch (s) {
        case ChecklistStatus::complete: return "complete";
        case ChecklistStatus::na: return "na";
        default: return "pending";
    }
}

}  // namespace

// Works the checklist and warnings out afresh and returns them beside the HTML, so the caller's
// data and the page come from the same evaluation. A missing statement is no error here: the table
// is merely empty.
CsPreview cs_preview_html(const CsDetail& d, std::chrono::sys_days today) {
    CsPreview out;
    out.evaluation = cs_checklist(d);
    out.warnings = cs_warnings(d, today);
    std::string rows, checklist, warnings;
    // Credits get a minus sign on top of the \"Less:\" in their label, which the PDF table does
    // not add: a deposit of 48,500 shows as a negative amount.
    if (d.statement)
        for (const auto& l : d.statement->lines)
            rows += "<tr><td>" + html_escape(l.label) + "</td><td class=\"amount\">" + (l.is_credit ? "-" : "") +
                    money_text(l.amount) + "</td></tr>";
    // The severity goes into the class name as it is, being an enum's name; the message is escaped
    // because it is placed as text.
    for (const auto& w : out.warnings)
        warnings += "<li class=\"warning-" + std::string(json::enum_name(w.severity)) + "\">" +
                    html_escape(w.plain_language) + "</li>";
    for (const auto& i : out.evaluation.items)
        checklist += "<li class=\"checklist-" + std::string(checklist_class(i.status)) + "\">" +
                     html_escape(i.label) + "</li>";
    // The first piece is made a std::string because two bare literals cannot be joined with +. The
    // three fragments go in unescaped: their texts were escaped when they were built, and a second
    // pass would show the tags themselves.
    out.html = std::string("<!DOCTYPE html>\n") +
               "<html><head><meta charset=\"utf-8\"/>\n"
               "<style>\n"
               "  body { font-family: Georgia, serif; margin: 1.5rem; color: #1a1a1a; }\n"
               "  h1 { font-size: 1.25rem; }\n"
               "  .notice { background: #fff8e1; border-left: 4px solid #f9a825; padding: 0.75rem; margin: 1rem 0; }\n"
               "  table { width: 100%; border-collapse: collapse; margin: 1rem 0; }\n"
               "  td { padding: 0.35rem 0; border-bottom: 1px solid #eee; }\n"
               "  .amount { text-align: right; font-variant-numeric: tabular-nums; }\n"
               "  .disclaimer { font-size: 0.85rem; color: #666; font-style: italic; margin-top: 1.5rem; }\n"
               "  ul { padding-left: 1.25rem; }\n"
               "</style></head><body>\n"
               "  <h1>Closing Statement Preview</h1>\n"
               "  <p class=\"notice\"><strong>Apportionment notice:</strong> " +
               html_escape(d.meta.vendor_liable_notice) +
               "</p>\n"
               "  <table>" +
               rows +
               "</table>\n"
               "  <h2>Checklist</h2><ul>" +
               checklist +
               "</ul>\n"
               "  <h2>Warnings</h2><ul>" +
               warnings +
               "</ul>\n"
               "  <p class=\"disclaimer\">Indicative calculation only \xE2\x80\x94 subject to completion agreement, "
               "lender redemption statement, and solicitor verification. Figures rounded to 2 decimal places.</p>\n"
               "</body></html>";
    return out;
}

}  // namespace tb::closing
