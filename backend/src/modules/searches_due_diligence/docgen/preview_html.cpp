/*
 * Builds the on-screen HTML summary of a matter as one string: a header block, the table of
 * searches, the table of findings and the plain-text summary. Stored text passes through HTML
 * escaping on its way in, and an absent provider or result becomes a dash. The readiness figure
 * comes from an evaluation the caller has already made, so nothing is scored here.
 */
#include <cstdio>

#include "modules/searches_due_diligence/docgen/documents.hpp"
#include "services/docgen/escape.hpp"

namespace tb::sdd {

namespace {

constexpr const char* kDash = "\xE2\x80\x94";

std::string esc(std::string_view s) { return docgen::html_escape(s); }

std::string recorded_or_dash(const std::optional<std::string>& value) {
    const std::string* text = recorded_text(value);
    return text ? esc(*text) : std::string(kDash);
}

// 100 prints as 100, 63.8 as 63.8, 0 as 0.
std::string short_number(double v) {
    // Fifteen significant digits hide binary rounding, so 63.8 does not print as
    // 63.799999999999997, and %g drops trailing zeros. The longest such output is far below 64
    // characters.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

}  // namespace

// One table row, kept apart from the page so the row can also be produced by itself; it has to
// match the three headings written in the preview.
std::string sdd_findings_row_html(const Finding& f) {
    return "<tr><td>" + esc(f.title) + "</td><td>" + esc(f.description) + "</td><td>" + risk_label(f.risk) +
           "</td></tr>";
}

std::string sdd_preview_html(const SddDetail& d, const SddDocumentInputs& in, const SddEvaluation& evaluation,
                             const std::optional<std::string>& reference) {
    std::string h = "<div class=\"sdd-preview\">\n<h1>Searches &amp; Due Diligence Summary</h1>\n";
    h += "<p><strong>Firm:</strong> " + esc(in.firm_name) + "</p>\n";
    h += "<p><strong>Matter ref:</strong> " + esc(reference_or_dash(reference)) + "</p>\n";
    h += "<p><strong>Property:</strong> " + esc(d.property.address) + "</p>\n";
    h += "<p><strong>Readiness:</strong> " + short_number(evaluation.readiness_pct) + "%</p>\n";
    h += "<h2>Search checklist</h2>\n<table><thead><tr><th>Search</th><th>Status</th><th>Provider</th>"
         "<th>Result</th></tr></thead><tbody>";
    for (const auto& s : d.searches) {
        // Hidden searches stay in the record because their rule may apply again, so each listing
        // has to skip them itself.
        if (!s.visible) continue;
        h += "<tr><td>" + esc(s.title) + "</td><td>" + search_status_label(s.status) + "</td><td>" +
             recorded_or_dash(s.provider) + "</td><td>" + recorded_or_dash(s.result_summary) + "</td></tr>";
    }
    h += "</tbody></table>\n<h2>Findings</h2>\n<table><thead><tr><th>Title</th><th>Description</th><th>Risk</th>"
         "</tr></thead><tbody>";
    for (const auto& f : d.findings) h += sdd_findings_row_html(f);
    // The summary text is escaped as a whole, and <pre> keeps its line breaks.
    h += "</tbody></table>\n<pre>" + esc(sdd_search_summary_text(d)) + "</pre>\n</div>";
    return h;
}

}  // namespace tb::sdd
