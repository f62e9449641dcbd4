/*
 * Turns an intake into client-care text: the document kind picks a template from the settings, the
 * intake's values are filled in, and the result is split into lines laid out as PDF or DOCX. Both
 * renderers draw on the same filled lines, so a change to template choice or filling reaches both
 * formats. The preview takes its own path: it fills the engagement letter only, keeps it as one
 * escaped HTML block and adds a fresh risk evaluation.
 */
#include "modules/matter_intake/docgen/documents.hpp"

#include <cstdio>

#include "modules/matter_intake/engine/evaluate.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/escape.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/text_render.hpp"
#include "base/euro_text.hpp"

namespace tb::intake {

namespace {

constexpr std::string_view kSignatureLine = "[ Client signature placeholder ]";

// Returns a reference into the settings, not a copy, so the settings must outlive its use.
const std::string& template_for(IntakeDocumentKind k, const IntakeSettings& s) {
    switch (k) {
        case IntakeDocumentKind::engagement_letter: return s.engagement_letter_template;
        case IntakeDocumentKind::terms_of_business: return s.terms_of_business_template;
        case IntakeDocumentKind::client_info_sheet: return s.client_info_sheet_template;
        case IntakeDocumentKind::file_opening_checklist: return s.file_opening_checklist_template;
    }
    // Reached only by a value outside the enumerators; document_kind_name falls back to the
    // engagement letter in the same way.
    return s.engagement_letter_template;
}

std::vector<std::string> filled_lines(IntakeDocumentKind kind, const IntakeDetail& d, const IntakeExportContext& ctx,
                                      const std::optional<std::string>& reference) {
    // Filling comes before splitting, so line breaks inside a value, such as a long matter
    // description, are split like the template's own.
    return docgen::split_body_lines(engagement_letter_placeholders(template_for(kind, ctx.settings), d, ctx, reference));
}

}  // namespace

// The views point at string literals, so they stay valid for the life of the program.
std::string_view document_kind_name(IntakeDocumentKind k) {
    switch (k) {
        case IntakeDocumentKind::engagement_letter: return "engagement_letter";
        case IntakeDocumentKind::terms_of_business: return "terms_of_business";
        case IntakeDocumentKind::client_info_sheet: return "client_info_sheet";
        case IntakeDocumentKind::file_opening_checklist: return "file_opening_checklist";
    }
    return "engagement_letter";
}

// Fallback texts stand in for absent values only: no client gives "Client" and no reference gives
// "TBC", but a first client with an empty name prints as empty. The risk level is fixed text, so
// the evaluated score never reaches the letter.
std::string engagement_letter_placeholders(std::string_view tmpl, const IntakeDetail& d, const IntakeExportContext& ctx,
                                           const std::optional<std::string>& reference) {
    std::string fee_text = "To be confirmed";
    // Tests whether a fee was given, not its size: an estimate of 0 prints as an amount, and only
    // a missing one reads "To be confirmed".
    if (d.fees.fee_estimate_eur) {
        fee_text = "€" + money::fixed_decimals(*d.fees.fee_estimate_eur, 2);
    }
    // One pass: a client's name holding "{{firm_name}}" prints as typed.
    return docgen::replace_named_fields(
        tmpl, {{"client_name", d.clients.empty() ? std::string("Client") : d.clients.front().display_name},
               {"matter_description", d.matter_scope.description},
               {"matter_reference", reference.value_or("TBC")},
               {"property_address", d.property ? d.property->address : std::string("—")},
               {"matter_type", d.matter_scope.category_label},
               {"firm_name", ctx.firm_name},
               {"fee_summary", "Our fee estimate is " + fee_text + "."},
               {"payment_terms", d.fees.payment_terms.value_or("As agreed")},
               {"aml_risk_level", "See risk assessment"}});
}

Result<std::string> render_intake_pdf(IntakeDocumentKind kind, const IntakeDetail& d, const IntakeExportContext& ctx,
                                      const std::optional<std::string>& reference) {
    docgen::PdfReport report;
    report.title = "Matter Intake Document";
    // Times as the intake's documents are set; the metric twin is embedded so
    // every name prints.
    report.typeface = docgen::PdfTypeface::serif;
    report.flow.push_back({ctx.firm_name, 14, true, false});
    report.flow.push_back({" ", 12, false, false});
    // The returned vector lives until the loop ends, so each line can be moved out instead of
    // copied.
    for (auto& line : filled_lines(kind, d, ctx, reference)) report.flow.push_back({std::move(line), 12, false, false});
    // Only the engagement letter carries a signature line; the other kinds end with their
    // template's last line.
    if (kind == IntakeDocumentKind::engagement_letter) {
        report.flow.push_back({" ", 12, false, false});
        report.flow.push_back({std::string(kSignatureLine), 12, false, true});
    }
    return docgen::render_pdf_report(report);
}

// Shares the body lines with the PDF but builds its own heading and signature line, so a change to
// either must be made in both renderers.
Result<std::string> render_intake_docx(IntakeDocumentKind kind, const IntakeDetail& d, const IntakeExportContext& ctx,
                                       const std::optional<std::string>& reference) {
    std::vector<docgen::DocxParagraph> paragraphs;
    paragraphs.push_back({ctx.firm_name, 0, true, false, false});
    for (auto& line : filled_lines(kind, d, ctx, reference)) paragraphs.push_back({std::move(line), 0, false, false, false});
    if (kind == IntakeDocumentKind::engagement_letter)
        paragraphs.push_back({std::string(kSignatureLine), 0, false, true, false});
    return docgen::build_docx(paragraphs);
}

IntakePreviewResult build_intake_preview(const IntakeDetail& d, const IntakeExportContext& ctx,
                                         const std::optional<std::string>& reference) {
    IntakePreviewResult out;
    out.evaluation = intake_evaluate(d);
    const IntakeEvaluation& e = out.evaluation;
    // Escapes after filling, so markup characters typed into a client's name or the template show
    // as text instead of becoming part of the page.
    const std::string letter =
        docgen::escape_html_text(engagement_letter_placeholders(ctx.settings.engagement_letter_template, d, ctx, reference));
    out.html = "<div class=\"intake-preview\"><h1>Engagement Letter Preview</h1><pre>" + letter +
               "</pre>\n        <h2>Risk: " + std::string(risk_score_display(e.score)) + " (" +
               std::to_string(e.numeric_score) + ")</h2><p>" + docgen::escape_html_text(e.cdd_recommendation) +
               "</p></div>";
    return out;
}

}  // namespace tb::intake
