// The three Word documents: one run per paragraph, bold where said, under a
// header of the firm's name, the title, the matter reference and the tool's
// disclaimer.
#include "modules/closing_statement/docgen/documents.hpp"
#include "modules/closing_statement/engine/values.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/merge_values.hpp"

namespace tb::closing {

namespace {

using Paragraphs = std::vector<docgen::DocxParagraph>;

// Paragraphs appear in the order they are added, so the order of calls is the layout of the
// document.
void add(Paragraphs& out, std::string text, bool bold = false) {
    docgen::DocxParagraph p;
    p.text = std::move(text);
    p.bold = bold;
    out.push_back(std::move(p));
}

// Each of the three documents starts from this header and appends its own paragraphs. Without a
// reference that paragraph is left out, not printed blank.
Paragraphs cs_docx_header(const CsDocumentContext& ctx, const std::string& title) {
    Paragraphs out;
    add(out, ctx.firm_name, true);
    add(out, title, true);
    if (ctx.reference) add(out, "Matter reference: " + *ctx.reference);
    add(out, ctx.settings.disclaimer_text);
    return out;
}

}  // namespace

Result<std::string> closing_statement_docx(const CsDetail& d, const CsDocumentContext& ctx) {
    Paragraphs p = cs_docx_header(ctx, "CLOSING STATEMENT");
    if (d.meta.property_address) add(p, "Property: " + *d.meta.property_address);
    if (d.meta.completion_date) add(p, "Completion date: " + docgen::date_words(*d.meta.completion_date));
    add(p, d.meta.vendor_liable_notice);
    // Refused here, the paragraphs gathered so far are dropped and no document is built.
    if (!d.statement) return AppError::other(std::string(kNoStatement));
    // A credit has its minus sign before the label, not the amount: a credit labelled "Deposit"
    // starts "-Deposit: ".
    for (const auto& line : d.statement->lines)
        add(p, std::string(line.is_credit ? "-" : "") + line.label + ": " + money_text(line.amount));
    add(p, "Rules version: " + d.statement->rules_version);
    return docgen::build_docx(p, docgen::kInchMargins);
}

Result<std::string> client_summary_docx(const CsDetail& d, const CsDocumentContext& ctx) {
    Paragraphs p = cs_docx_header(ctx, "COMPLETION SUMMARY");
    if (!d.statement) return AppError::other(std::string(kNoStatement));
    add(p, "Balance due on completion: " + money_text(d.statement->balance_due), true);
    return docgen::build_docx(p, docgen::kInchMargins);
}

// Needs no calculated statement, unlike the other two: it works from the apportionment lines
// alone.
Result<std::string> apportionment_breakdown_docx(const CsDetail& d, const CsDocumentContext& ctx) {
    Paragraphs p = cs_docx_header(ctx, "APPORTIONMENT BREAKDOWN");
    add(p, d.meta.vendor_liable_notice);
    for (const auto& l : d.apportionments) {
        if (!l.enabled) continue;
        add(p, l.description, true);
        // An enabled line without a calculation keeps its bold heading, with no figures under it.
        if (!l.calculation) continue;
        // The escaped bytes are an em dash in UTF-8. A band labelled "2025" with 120 days reads
        // "2025", the dash, then "120 days: " and the amount.
        for (const auto& b : l.calculation->bands)
            add(p, "  " + b.label + " \xE2\x80\x94 " + std::to_string(b.days) + " days: " + money_text(b.amount));
        add(p, "  Net adjustment: " + money_text(l.calculation->net_adjustment));
    }
    return docgen::build_docx(p, docgen::kInchMargins);
}

}  // namespace tb::closing
