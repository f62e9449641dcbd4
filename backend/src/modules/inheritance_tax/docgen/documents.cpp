/*
 * Turns one estate and its CAT figures into the bytes or text of its documents; nothing here
 * writes a file. The context loader gathers the firm's headings, the tool's settings, the export
 * folder and the matter's title once, and the PDF, Word and preview builders read only that
 * context, the deceased's name and the calculation handed to them. The two workbooks take the
 * matter's title directly, and the IT38 one prints rows that a separate mapping step has built
 * from the estate. Amounts printed as text pass through one two-decimal formatter, so the same
 * figure reads alike in each document.
 */
#include "modules/inheritance_tax/docgen/documents.hpp"

#include "services/docgen/merge_values.hpp"
#include "services/docgen/document_day.hpp"

#include <chrono>
#include <cstdio>

#include "modules/inheritance_tax/db/store.hpp"
#include "modules/inheritance_tax/engine/calculate.hpp"
#include "records/settings/exports_folder.hpp"
#include "repositories/sqlite/branding.hpp"
#include "repositories/sqlite/matters.hpp"
#include "repositories/sqlite/settings.hpp"
#include "services/docgen/escape.hpp"
#include "services/docgen/export_zip.hpp"
#include "services/docgen/export_footer.hpp"
#include "services/docgen/minimal_docx.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/xlsx_book.hpp"
#include "services/docgen/text_render.hpp"
#include "services/export_places.hpp"
#include "modules/inheritance_tax/tool_id.hpp"
#include "base/euro_text.hpp"

namespace tb::inheritance {

// The estate summaries close with their own line (the tool's disclaimer, the
// rules they were worked under and the letterhead footer) in the PDF and the
// disclaimer in the Word file; the shared export line and disclaimer would
// add a second notice under it.
constexpr docgen::ReportFooter kReportFooter{kToolId, docgen::ExportFooter::none};

namespace {

constexpr std::string_view kTool = "inheritance-tax";
// An em dash in UTF-8 between two spaces. The space after \x94 also ends the hex escape: a letter
// from a to f or a digit there would be read as part of it.
const std::string kDash = " \xE2\x80\x94 ";

// Rewraps a failure as a general error that keeps only the message, so callers of the writers
// below cannot tell failures apart by kind. A success passes through untouched.
Result<std::string> plain(Result<std::string> r) {
    if (!r.ok()) return AppError::other(r.error().message());
    return r;
}

}  // namespace

std::string ItDocContext::matter_line() const {
    // An empty reference counts as none, so the line never ends in "()".
    if (matter_reference && !matter_reference->empty()) return matter_title + " (" + *matter_reference + ")";
    return matter_title;
}

Result<ItDocContext> load_it_doc_context(db::Connection& c, const std::filesystem::path& data_dir,
                                         const std::string& matter_id, exports::FolderUse use) {
    TB_TRY(auto app, repo::read_settings(c));
    TB_TRY(auto branding, repo::read_branding(c));
    ItDocContext ctx;
    // Read before the folder is chosen, because exports_folder_for weighs the tool's own export
    // path beside the app settings.
    TB_TRY(ctx.settings, read_it_settings(c));
    ctx.firm_name = app.firm.firm_name;
    ctx.primary_color = branding.primary_color;
    ctx.letterhead_footer = branding.letterhead_footer;
    TB_TRY(ctx.exports_folder, exports::exports_folder_for(use, app, data_dir, ctx.settings.export_folder_path));
    TB_TRY(ctx.matter_title, repo::get_matter_title(c, matter_id));
    TB_TRY(ctx.matter_reference, repo::get_matter_reference(c, matter_id));
    return ctx;
}

std::string it_export_file_name(std::string_view bare_key, std::string_view extension) {
    // Keys are matched exactly, so the caller must already have cut "_pdf" or "_docx" off:
    // "executor_letter" with "docx" gives "Executor_Letter_Beneficiaries.docx", while
    // "executor_letter_docx" would fall to the "Export" stem.
    static constexpr std::pair<std::string_view, std::string_view> kStems[] = {
        {"it15_style", "CAT_Return_Schedule"},
        {"cat_summary", "CAT_Summary"},
        {"affidavit_ca1", "Revenue_Affidavit_CA1"},
        {"affidavit_ca4", "Revenue_Affidavit_CA4"},
        {"grant_support", "Grant_Application_Support"},
        {"executor_letter", "Executor_Letter_Beneficiaries"},
        {"valuation_report", "Valuation_Summary"},
    };
    std::string_view stem = "Export";
    for (const auto& [key, s] : kStems)
        if (key == bare_key) stem = s;
    return std::string(stem) + "." + std::string(extension);
}

// Every package is made from a fresh calculation, which is worked under the
// rules in force: the manifest names those, as the summaries' footer does.
std::string it_zip_manifest(const std::string& matter_id, const std::vector<std::string>& file_names) {
    return docgen::build_export_manifest(matter_id, kToolId, file_names, docgen::ManifestVersion::rules(kRulesVersion));
}

std::string amount_text(double euros) {
    std::string s = money::fixed_decimals(euros, 2);
    // A tiny negative such as -0.004 rounds to "-0.00"; the sign is dropped so that nothing prints
    // as minus zero. Real negatives such as "-2.50" keep theirs.
    if (s == "-0.00") s = "0.00";
    return s;
}

// Money as the tool's documents print it: "€485000.00", "€-2.50".
std::string euro(double euros) { return docgen::euro_plain(amount_text(euros)); }

// The figures come from `calc` alone; `d` gives just the deceased's name, and a calculation stored
// in it is not looked at. The caller must therefore pass the result that belongs to this estate.
Result<std::string> write_it_summary_pdf(const InheritanceTaxDetail& d, const CatCalculationResult& calc,
                                         const ItDocContext& ctx, const std::string& title) {
    docgen::PdfReport r;
    r.title = title;
    r.margin_mm = 10;
    // The estate's papers go to Revenue and the beneficiaries in the firm's
    // face or not at all: with its faces missing the export is refused in
    // the loader's words rather than printed in a look-alike.
    r.fonts_required = true;
    // Appends to the flow, which is laid out in the order of the calls; an empty text serves as a
    // blank line.
    auto line = [&](std::string text, double size = 12, bool bold = false) {
        r.flow.push_back({std::move(text), size, bold});
    };
    line(ctx.firm_name, 16, true);
    line("");
    line(title, 14, true);
    line(ctx.matter_line());
    line(docgen::labelled_line("Deceased", d.deceased.full_name));
    line("");
    line("Gross estate: " + euro(calc.gross_estate) + " | Total CAT: " + euro(calc.total_cat));
    docgen::PdfTable table;
    // One weight for each of the four columns, the name column the widest; a column added to the
    // rows below needs its weight here. With no beneficiary results, as when the date of death is
    // before the thresholds held, the table is its heading row alone.
    table.weights = {3, 2, 2, 2};
    table.ruled = true;
    table.rows.push_back({{"Beneficiary", 12, true}, {"Gross", 12, true}, {"Taxable", 12, true}, {"CAT", 12, true}});
    for (const auto& b : calc.beneficiary_results)
        table.rows.push_back({{b.beneficiary_name}, {euro(b.gross_benefit)},
                              {euro(b.taxable_benefit)}, {euro(b.cat_due)}});
    // The table joins the same flow as the lines, so it must be pushed here, after the totals and
    // before the closing notice. It is moved from and not to be used afterwards.
    r.flow.push_back(docgen::pdf_table_element(std::move(table)));
    line("");
    line("");
    // Names the engine's current rules constant, not `calc.rules_version`, so the line is true
    // only of a result worked under the present rules.
    line(ctx.settings.disclaimer_text + " | Rules " + kRulesVersion + " | " + ctx.letterhead_footer, 8);
    // Added to the report before it is rendered; the Word summary instead adds its footer to the
    // finished file.
    docgen::add_pdf_export_footer(r, kReportFooter);
    return plain(docgen::render_pdf_report(r));
}

// A line break held in a name or a setting ("Mary\nO'Brien") is dropped from
// the Word summary's paragraphs: left in a run, Word shows it as a blank or
// breaks the line where the summary has none.
namespace {
// Nothing is put in place of a break, so the words on either side join: "Mary\nO'Brien" becomes
// "MaryO'Brien". Going byte by byte cannot split a UTF-8 character, since the bytes of a
// multi-byte one are all above 0x7F.
std::string without_line_breaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\n' && c != '\r') out += c;
    return out;
}
}  // namespace

Result<std::string> write_it_summary_docx(const InheritanceTaxDetail& d, const CatCalculationResult& calc,
                                          const ItDocContext& ctx, const std::string& title) {
    // Breaks are removed and the text escaped in this one place, so every paragraph, including
    // names and settings typed by users, must be made through it.
    auto paragraph = [](std::string_view text, bool bold) {
        return docgen::docx_xml_escape(without_line_breaks(text), bold);
    };
    std::vector<std::string> p;
    p.push_back(paragraph(ctx.firm_name, true));
    p.push_back(paragraph(title, true));
    p.push_back(paragraph(ctx.matter_line(), false));
    p.push_back(paragraph(docgen::labelled_line("Deceased", d.deceased.full_name), false));
    p.push_back(paragraph("Gross estate: " + euro(calc.gross_estate) + " | Total CAT: " + euro(calc.total_cat), false));
    // One sentence per beneficiary in place of the PDF's table, such as "Ann — gross €500.00, CAT
    // €0.00"; the taxable benefit is not shown here.
    for (const auto& b : calc.beneficiary_results)
        p.push_back(paragraph(
            b.beneficiary_name + kDash + "gross " + euro(b.gross_benefit) + ", CAT " + euro(b.cat_due), false));
    p.push_back(paragraph(ctx.settings.disclaimer_text, false));
    TB_TRY(std::string docx, plain(docgen::write_simple_docx(p)));
    return plain(docgen::add_docx_export_footer(docx, kReportFooter));
}

Result<std::string> write_cat_breakdown_xlsx(const InheritanceTaxDetail& d, const std::string& matter_title) {
    using docgen::XlsxCell;
    // A stored result is used as it stands, even if the estate has changed since it was worked;
    // calculate_estate is what renews it. For a date of death before the thresholds held, the
    // fresh result has no beneficiary rows and the sheet ends at its headings.
    const CatCalculationResult calc = d.calculation ? *d.calculation : calculate_cat(d);
    docgen::XlsxSheet sheet{"CAT Breakdown", {}};
    auto& c = sheet.cells;
    c.push_back(XlsxCell{0, 0, matter_title, false});
    int col = 0;
    for (const char* h : {"Beneficiary", "Gross", "Taxable", "CAT"}) c.push_back(XlsxCell{1, col++, std::string(h), false});
    // Must name the row the headings were put in, counted from 0 as the cells are: title 0,
    // headings 1, beneficiaries from 2.
    sheet.bold_rows = {1};
    int row = 2;
    for (const auto& b : calc.beneficiary_results) {
        c.push_back(XlsxCell{row, 0, b.beneficiary_name, false});
        // The amounts go in as numbers, not as euro text, unlike the values in the IT38 workbook.
        c.push_back(XlsxCell{row, 1, b.gross_benefit, false});
        c.push_back(XlsxCell{row, 2, b.taxable_benefit, false});
        c.push_back(XlsxCell{row, 3, b.cat_due, false});
        ++row;
    }
    return plain(docgen::write_xlsx({sheet}));
}

// Works without a stored calculation and never makes one: the names, dates and gross value come
// from the estate itself, and only the CAT figures depend on the stored result.
CatReturnMapping build_cat_return_mapping(const InheritanceTaxDetail& d, const std::optional<std::string>& reference) {
    CatReturnMapping m;
    m.form_code = "IT38";
    // The year the return is prepared in, as the documents date it: the
    // return is not an annual one, and a death late in one year is returned
    // in the next, so neither a year written in nor the date of death would
    // do. At the turn of the year Irish time is UTC, so the day is the user's.
    m.tax_year = std::to_string(static_cast<int>(std::chrono::year_month_day{docgen::document_day()}.year()));
    m.disclaimer = "Stub mapping for ROS IT38 preparation only \xE2\x80\x94 not a filed return.";
    // The same sum as the engine's gross estate, negative assets included, so it agrees with a
    // result worked from the same assets.
    double gross = 0;
    for (const auto& a : d.assets) gross += a.value;
    // With no stored calculation the total reads "0.00", while the beneficiaries' CAT values below
    // stay empty.
    const double total = d.calculation ? d.calculation->total_cat : 0.0;
    auto& rows = m.mappings;
    rows.push_back({"IT38_01", "Disponer name", d.deceased.full_name, "deceased.full_name", std::nullopt});
    rows.push_back({"IT38_02", "Date of death", d.deceased.date_of_death.value_or(""), "deceased.date_of_death",
                    std::nullopt});
    rows.push_back({"IT38_03", "PPS number (disponer)", d.deceased.pps_number.value_or(""), "deceased.pps_number",
                    "Verify against Revenue records"});
    rows.push_back({"IT38_10", "Gross value of estate", amount_text(gross), "assets[].value (sum)", std::nullopt});
    rows.push_back({"IT38_20", "Total CAT liability (estimate)", amount_text(total), "calculation.total_cat",
                    "Stub mapping \xE2\x80\x94 confirm on ROS IT38"});
    rows.push_back({"IT38_REF", "Matter reference", reference.value_or(""), "matter.reference", std::nullopt});
    for (std::size_t i = 0; i < d.beneficiaries.size(); ++i) {
        const auto& b = d.beneficiaries[i];
        // Field codes and labels count people from 1, source paths from 0: the first beneficiary
        // is "IT38_B1_NAME" taken from "beneficiaries[0].full_name".
        const std::string n = std::to_string(i + 1);
        const std::string idx = std::to_string(i);
        std::string cat;
        // Results are matched by id, not by name or position, as two beneficiaries may share a
        // name. One without a result keeps an empty value rather than a zero that would read as no
        // tax due.
        if (d.calculation)
            for (const auto& r : d.calculation->beneficiary_results)
                if (r.beneficiary_id == b.id) {
                    cat = amount_text(r.cat_due);
                    break;
                }
        rows.push_back({"IT38_B" + n + "_NAME", "Beneficiary " + n + kDash + "name", b.full_name,
                        "beneficiaries[" + idx + "].full_name", std::nullopt});
        rows.push_back({"IT38_B" + n + "_GROUP", "Beneficiary " + n + kDash + "group", group_label(b.group),
                        "beneficiaries[" + idx + "].group", std::nullopt});
        rows.push_back({"IT38_B" + n + "_CAT", "Beneficiary " + n + kDash + "CAT due", cat,
                        "calculation.beneficiary_results[" + idx + "].cat_due", std::nullopt});
    }
    return m;
}

Result<std::string> write_it38_mapping_xlsx(const CatReturnMapping& m, const std::string& matter_title) {
    using docgen::XlsxCell;
    docgen::XlsxSheet sheet{"IT38 Mapping", {}};
    auto& c = sheet.cells;
    c.push_back(XlsxCell{0, 0, matter_title, false});
    c.push_back(XlsxCell{1, 0, "Form: " + m.form_code + " \xC2\xB7 Tax year: " + m.tax_year, false});
    int col = 0;
    for (const char* h : {"IT38 field", "Label", "Mapped value", "Source path", "Notes"})
        c.push_back(XlsxCell{3, col++, std::string(h), false});
    // Row 2 is left empty between the form line and the headings, so the headings are row 3 and
    // the mappings start at row 4; the three numbers move together.
    sheet.bold_rows = {3};
    int row = 4;
    for (const auto& r : m.mappings) {
        c.push_back(XlsxCell{row, 0, r.it38_field, false});
        c.push_back(XlsxCell{row, 1, r.label, false});
        // Already text, amounts included, since the mapping holds every value as a string.
        c.push_back(XlsxCell{row, 2, r.mapped_value, false});
        c.push_back(XlsxCell{row, 3, r.source_path, false});
        c.push_back(XlsxCell{row, 4, r.notes.value_or(""), false});
        ++row;
    }
    return plain(docgen::write_xlsx({sheet}));
}

std::string it_preview_html(const InheritanceTaxDetail& d, const CatCalculationResult& calc, const ItDocContext& ctx) {
    using docgen::html_escape;
    std::string rows;
    // Names are escaped because they are free text; the amounts are built here from numbers and go
    // in as they are.
    for (const auto& b : calc.beneficiary_results)
        rows += "<tr><td>" + html_escape(b.beneficiary_name) + "</td><td>" + euro(b.gross_benefit) +
                "</td><td>" + euro(b.taxable_benefit) + "</td><td>" + euro(b.cat_due) +
                "</td></tr>";
    // Line break and indent between the pieces of the page. It is a std::string, which is what
    // lets the literals on either side be joined with +.
    const std::string i = "\n        ";
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>" + i +
           "body { font-family: Georgia, serif; margin: 2rem; color: #111; }" + i + "h1 { color: " +
           html_escape(ctx.primary_color) + "; }" + i +
           "table { width: 100%; border-collapse: collapse; margin-top: 1rem; }" + i +
           "th, td { border: 1px solid #ccc; padding: 0.5rem; text-align: left; }" + i +
           ".disclaimer { margin-top: 2rem; padding: 1rem; background: #fff8e6; border: 1px solid #e6c200; }" + i +
           "</style></head><body>" + i + docgen::firm_heading_html(ctx.firm_name) + i +
           "<h2>CAT & Probate Preview</h2>" + i + "<p><strong>Matter:</strong> " + html_escape(ctx.matter_line()) +
           "</p>" + i + "<p><strong>Deceased:</strong> " + html_escape(d.deceased.full_name) + "</p>" + i +
           "<p><strong>Gross estate:</strong> " + euro(calc.gross_estate) +
           " | <strong>Total CAT:</strong> " + euro(calc.total_cat) + "</p>" + i +
           "<table><thead><tr><th>Beneficiary</th><th>Gross</th><th>Taxable</th><th>CAT</th></tr></thead>" + i +
           "<tbody>" + rows + "</tbody></table>" + i + "<div class=\"disclaimer\"><p>" +
           html_escape(ctx.settings.disclaimer_text) + "</p><p>" + html_escape(ctx.settings.executor_disclaimer_text) +
           "</p></div>" + i + "</body></html>";
}

}  // namespace tb::inheritance
