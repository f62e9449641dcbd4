/*
 * Turns a matter's diary into what a user can take away: letters as PDF or DOCX, a workbook, a
 * calendar and an HTML preview. An export id is looked up in one static table, whose entry gives
 * the file name and the function that builds the content. For a letter, that function fills the
 * firm's template from the diary's deadlines and hands the text to the PDF or DOCX writer, which
 * adds the firm name, heading, matter line and disclaimer. The preview takes its own path and uses
 * neither the templates nor the table.
 */
#include "modules/deadline_diary/docgen/diary_documents.hpp"
#include "base/iso_date.hpp"

#include <chrono>
#include <cctype>
#include <cstdio>

#include "base/text_checks.hpp"
#include "base/text_replace.hpp"
#include "base/text_trim.hpp"
#include "json/describe.hpp"
#include "modules/deadline_diary/db/detail_store.hpp"
#include "modules/deadline_diary/engine/calendar_dates.hpp"
#include "modules/deadline_diary/engine/calendar_file.hpp"
#include "modules/deadline_diary/engine/risk.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/escape.hpp"
#include "services/docgen/export_footer.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/xlsx_book.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::diary {

// The tool's reports close with the export line, which names the tool by
// its id, and the disclaimer.
constexpr docgen::ReportFooter kReportFooter{kToolId};

TB_JSON_RECORD_IMPL(DiaryPreview, ::tb::json::RecordOptions(), TB_F(html), TB_F(stats))

namespace {

// The UTF-8 bytes of U+2014 spelled out, so the output does not depend on the encoding the source
// is read in.
constexpr const char* kEmDash = "\xE2\x80\x94";
constexpr const char* kDefaultBrandColour = "#1e3a5f";

// The caller chooses the words for a missing date: the text lists say "no due date", the preview
// table shows a dash.
std::string due_or(const Deadline& d, std::string_view none) {
    return d.due_date ? *d.due_date : std::string(none);
}

std::string join_lines(const std::vector<std::string>& lines) { return text::join(lines, "\n"); }

std::vector<std::string> overdue_deadline_lines(const std::vector<Deadline>& ds) {
    std::vector<std::string> out;
    for (const auto& d : ds)
        if (is_deadline_overdue(d))
            out.push_back("- " + d.title + " (" + std::string(text_of(d.status)) + ") " + kEmDash + " " +
                          due_or(d, "no due date"));
    return out;
}

std::vector<std::string> critical_path_lines(const std::vector<Deadline>& ds) {
    std::vector<std::string> out;
    for (const auto& d : ds)
        if (d.is_critical_path) out.push_back("- " + d.title + " " + kEmDash + " " + due_or(d, "no due date"));
    return out;
}

std::string matter_line(const DiaryDocSource& s) { return calendar_matter_label(s.title, s.reference); }

docgen::PdfParagraph para(std::string text, double size = 11, bool bold = false) {
    docgen::PdfParagraph p;
    p.text = std::move(text);
    p.size_pt = size;
    p.bold = bold;
    return p;
}

docgen::DocxParagraph dpara(std::string text, bool bold = false) {
    docgen::DocxParagraph p;
    p.text = std::move(text);
    p.bold = bold;
    return p;
}

// `Template` is a pointer to a member of the settings, so the letter's text is read from the
// settings of the source passed in, at the time of the export. Each instantiation has the same
// plain signature, which lets the export table hold it as a function.
template <auto Heading, auto Template>
Result<std::string> letter_pdf(const DiaryDocSource& s) {
    return write_diary_pdf(s, Heading, render_dd_template(s.settings.*Template, s.detail, s.settings, s.reference, s.title));
}
template <auto Heading, auto Template>
Result<std::string> letter_docx(const DiaryDocSource& s) {
    return write_diary_docx(s, Heading,
                            render_dd_template(s.settings.*Template, s.detail, s.settings, s.reference, s.title));
}

// Named arrays rather than literals in place, because a string literal cannot be a template
// argument; the array's address can.
constexpr char kSummary[] = "Deadline Diary Summary";
constexpr char kChase[] = "Deadline Chase Letter";
constexpr char kCritical[] = "Critical Path Report";
using S = DdSettings;
const auto diary_summary_pdf = letter_pdf<kSummary, &S::summary_report_template>;
const auto diary_summary_docx = letter_docx<kSummary, &S::summary_report_template>;
const auto diary_chase_letter_pdf = letter_pdf<kChase, &S::chase_letter_template>;
const auto diary_chase_letter_docx = letter_docx<kChase, &S::chase_letter_template>;
const auto diary_critical_path_pdf = letter_pdf<kCritical, &S::critical_path_template>;
const auto diary_critical_path_docx = letter_docx<kCritical, &S::critical_path_template>;

// Gives the workbook writer, which needs only the detail and the title, the one-argument form the
// table calls.
Result<std::string> workbook(const DiaryDocSource& s) { return write_deadlines_workbook(s.detail, s.title); }
Result<std::string> calendar(const DiaryDocSource& s) {
    return build_matter_calendar(s.detail, s.title, s.reference);
}

// Built on the first call and never changed after, so pointers to its entries stay valid for the
// rest of the program. The ids without a format suffix answer the same PDF as their "_pdf" twins:
// "chase_letter" and "chase_letter_pdf" share both file name and function. A new export needs an
// entry here, and a stem in `diary_export_file_name` if its base type is new.
const std::vector<DiaryExportType>& all_types() {
    const auto name = diary_export_file_name;
    static const std::vector<DiaryExportType> types = {
        {"summary_report", name("summary_report", "pdf"), diary_summary_pdf},
        {"summary_report_pdf", name("summary_report", "pdf"), diary_summary_pdf},
        {"summary_report_docx", name("summary_report", "docx"), diary_summary_docx},
        {"chase_letter", name("chase_letter", "pdf"), diary_chase_letter_pdf},
        {"chase_letter_pdf", name("chase_letter", "pdf"), diary_chase_letter_pdf},
        {"chase_letter_docx", name("chase_letter", "docx"), diary_chase_letter_docx},
        {"critical_path_report", name("critical_path_report", "pdf"), diary_critical_path_pdf},
        {"critical_path_report_pdf", name("critical_path_report", "pdf"), diary_critical_path_pdf},
        {"critical_path_report_docx", name("critical_path_report", "docx"), diary_critical_path_docx},
        {"diary_xlsx", name("diary_xlsx", "xlsx"), workbook},
        {"calendar_ics", name("calendar_ics", "ics"), calendar},
    };
    return types;
}

}  // namespace

std::string render_dd_template(std::string_view tmpl, const DdMatterDetail& detail, const DdSettings& settings,
                               const std::optional<std::string>& matter_reference, const std::string& matter_title) {
    // The three lists are drawn from the same deadlines and may overlap: an overdue deadline on
    // the critical path appears in all three. Each becomes one string with line breaks inside,
    // which the PDF and DOCX writers later split into paragraphs.
    const std::string overdue = join_lines(overdue_deadline_lines(detail.deadlines));
    const std::string summary = join_lines(render_deadlines_summary_lines(detail.deadlines));
    const std::string critical = join_lines(critical_path_lines(detail.deadlines));
    // Every line of the firm's text prints as written, a field not yet known
    // left empty in its line ("Matter: "): the diary's texts are forms the
    // solicitor completes, and an empty list keeps its line as a blank one.
    return docgen::replace_named_fields(tmpl, {{"matter_reference", matter_reference.value_or("")},
                                            {"matter_title", matter_title},
                                            {"property_address", detail.property.address},
                                            {"date", dates::long_date_words_two_digit_day(diary_today())},
                                            {"overdue_deadlines", overdue},
                                            {"deadlines_summary", summary},
                                            {"critical_path_summary", critical},
                                            {"disclaimer", settings.disclaimer_text}});
}

// Lists every deadline, completed ones included, in the order given; the status stands in square
// brackets to tell them apart.
std::vector<std::string> render_deadlines_summary_lines(const std::vector<Deadline>& deadlines) {
    std::vector<std::string> out;
    for (const auto& d : deadlines)
        out.push_back("- " + d.title + " [" + std::string(text_of(d.status)) + "] " + kEmDash + " " +
                      due_or(d, "no due date"));
    return out;
}

// Five cells to a row, in the order of the table head in `render_diary_preview_html`; a column
// added to one must be added to the other.
std::vector<std::string> render_preview_deadline_rows(const std::vector<Deadline>& deadlines) {
    using docgen::html_escape;
    std::vector<std::string> out;
    for (const auto& d : deadlines) {
        // The class name is the one the preview's stylesheet colours. Title, category and source
        // are free text and are escaped; the status comes from the program's own fixed words and
        // goes in as it is.
        out.push_back(std::string("<tr") + (is_deadline_overdue(d) ? " class=\"overdue\"" : "") + "><td>" +
                      html_escape(d.title) + "</td><td>" +
                      html_escape(due_or(d, kEmDash)) + "</td><td>" + std::string(text_of(d.status)) +
                      "</td><td>" + html_escape(d.category) + "</td><td>" +
                      html_escape(d.source_tool) + "</td></tr>");
    }
    return out;
}

// Lays the letter out as a flat run of paragraphs, where an empty one serves as vertical space.
// The body arrives with its fields already filled in.
Result<std::string> write_diary_pdf(const DiaryDocSource& s, std::string_view heading, std::string_view body) {
    docgen::PdfReport r;
    r.title = std::string(heading);
    // A letter the firm sends goes out in its own face or not at all: with
    // the faces missing the export is refused in the loader's words rather
    // than printed in a look-alike.
    r.fonts_required = true;
    r.flow.push_back(para(s.ctx.firm_name, 16, true));
    r.flow.push_back(para(""));
    r.flow.push_back(para(std::string(heading), 14, true));
    r.flow.push_back(para(matter_line(s)));
    r.flow.push_back(para(""));
    // A line of nothing but blanks becomes an empty paragraph and is not dropped, so the spacing
    // of the firm's template survives in the PDF.
    for (auto& line : docgen::split_body_lines(body))
        r.flow.push_back(para(text::is_blank_text(line) ? std::string() : line));
    r.flow.push_back(para(""));
    r.flow.push_back(para(""));
    r.flow.push_back(para(s.settings.disclaimer_text + " | Catalog " + kCatalogVersion + " | " + s.ctx.letterhead_footer, 8));
    // Added to the report before it is rendered, and after the disclaimer so that it closes the
    // flow; the DOCX writer adds its footer to the finished document instead.
    docgen::add_pdf_export_footer(r, kReportFooter);
    return docgen::render_pdf_report(r);
}

Result<std::string> write_diary_docx(const DiaryDocSource& s, std::string_view heading, std::string_view body) {
    std::vector<docgen::DocxParagraph> ps{dpara(s.ctx.firm_name, true), dpara(std::string(heading), true),
                                          dpara(matter_line(s))};
    // Unlike the PDF, blank lines are left out here, so a template's empty lines make no gap in
    // the DOCX.
    for (auto& line : docgen::split_body_lines(body))
        if (!text::is_blank_text(line)) ps.push_back(dpara(line));
    ps.push_back(dpara(s.settings.disclaimer_text));
    TB_TRY(std::string docx, docgen::build_docx(ps));
    return docgen::add_docx_export_footer(docx, kReportFooter);
}

// Rows and columns count from 0: the matter stands in row 0, row 1 stays empty, row 2 holds the
// headings and the deadlines start at row 3. With no deadlines the sheet still has its headings.
Result<std::string> write_deadlines_workbook(const DdMatterDetail& detail, const std::string& matter_title) {
    docgen::XlsxSheet sheet{"Deadlines", {}};
    auto cell = [&](int row, int col, std::string v, bool bold = false) {
        if (v.empty()) return;  // an empty text leaves its cell empty
        sheet.cells.push_back(docgen::XlsxCell{row, col, std::move(v), bold});
    };
    cell(0, 0, "Matter", true);
    cell(0, 1, matter_title, true);
    const char* heads[] = {"Title", "Due Date", "Status", "Category", "Priority", "Source", "Critical Path"};
    // The 7 must match the number of headings, and their order must match the columns 0 to 6
    // written for each deadline below.
    for (int i = 0; i < 7; ++i) cell(2, i, heads[i], true);
    int row = 3;
    for (const auto& d : detail.deadlines) {
        cell(row, 0, d.title);
        // The date goes in as text. A missing one leaves the cell empty, where the letters would
        // say "no due date".
        cell(row, 1, d.due_date.value_or(""));
        cell(row, 2, std::string(text_of(d.status)));
        cell(row, 3, d.category);
        cell(row, 4, std::string(text_of(d.priority)));
        cell(row, 5, d.source_tool);
        cell(row, 6, d.is_critical_path ? "Yes" : "No");
        // Moves on once for each deadline, however many of its cells were skipped as empty, so the
        // values of one deadline stay on one row.
        ++row;
    }
    return docgen::write_xlsx({sheet});
}

// Takes the base type, not the export id: "summary_report" with "docx" gives
// "Deadline_Diary_Summary.docx", while a name not in the list, such as "summary_report_docx",
// falls back to the stem "Export". The workbook and the matter's calendar share a stem and differ
// only by extension.
std::string diary_export_file_name(std::string_view base_type, std::string_view extension) {
    static const std::pair<std::string_view, std::string_view> stems[] = {
        {"summary_report", "Deadline_Diary_Summary"}, {"chase_letter", "Deadline_Chase_Letter"},
        {"critical_path_report", "Critical_Path_Report"}, {"diary_xlsx", "Deadline_Diary"},
        {"calendar_ics", "Deadline_Diary"},           {"firm_calendar_ics", "Tollbrae_Firm_Calendar"},
    };
    std::string_view stem = "Export";
    for (const auto& [base, s] : stems)
        if (base == base_type) stem = s;
    return std::string(stem) + "." + std::string(extension);
}

// Matches the id exactly, case included. The answer points into the static table, so the caller
// does not own it, and it is null for an unknown id, which must be tested before use.
const DiaryExportType* find_diary_export_type(std::string_view id) {
    for (const auto& t : all_types())
        if (t.id == id) return &t;
    return nullptr;
}

// Each id here must exist in the table, or the list would carry a null pointer. The "_pdf" forms
// are named and their twins without a suffix left out, since both would add the same file name
// twice.
std::vector<const DiaryExportType*> diary_package_types() {
    return {find_diary_export_type("summary_report_pdf"), find_diary_export_type("summary_report_docx"),
            find_diary_export_type("chase_letter_pdf"),   find_diary_export_type("critical_path_report_pdf"),
            find_diary_export_type("diary_xlsx"),         find_diary_export_type("calendar_ics")};
}

std::string render_diary_preview_html(const DiaryDocSource& s) {
    using docgen::html_escape;
    // The colour is placed in the stylesheet without escaping, so only a value that passes the hex
    // test is used; a name such as "navy" gives way to the default.
    const std::string colour = text::is_hex_colour(s.ctx.primary_color) ? s.ctx.primary_color : kDefaultBrandColour;
    std::string reference_line;
    // A missing reference and an empty one are treated alike: the paragraph is left out, and an
    // empty line remains in the HTML source.
    if (s.reference && !s.reference->empty())
        reference_line = "<p><strong>Reference:</strong> " + html_escape(*s.reference) + "</p>";
    std::string rows;
    // The rows come with their text already escaped; escaping them again here would print the tags
    // as text.
    for (const auto& r : render_preview_deadline_rows(s.detail.deadlines)) rows += r;
    // A firm not yet named leaves its line empty rather than an empty heading.
    const std::string firm_heading = docgen::firm_heading_html(s.ctx.firm_name);
    const std::vector<std::string> lines = {
        "<!DOCTYPE html>",
        "<html><head><meta charset=\"utf-8\"><title>Deadline Diary Preview</title>",
        "<style>",
        "body { font-family: Georgia, serif; margin: 2rem; color: #222; }",
        "h1 { color: " + colour + "; }",
        "table { width: 100%; border-collapse: collapse; margin-top: 1rem; }",
        "th, td { border: 1px solid #ccc; padding: 0.5rem; text-align: left; }",
        "th { background: #f5f5f5; }",
        ".overdue { background: #fff0f0; }",
        ".footer { margin-top: 2rem; font-size: 0.8rem; color: #666; }",
        "</style></head><body>",
        firm_heading,
        std::string("<h2>Deadline Diary ") + kEmDash + " " + html_escape(s.title) + "</h2>",
        reference_line,
        "<p><strong>Property:</strong> " + html_escape(s.detail.property.address) + "</p>",
        "<table>",
        "<thead><tr><th>Title</th><th>Due</th><th>Status</th><th>Category</th><th>Source</th></tr></thead>",
        "<tbody>" + rows + "</tbody>",
        "</table>",
        "<p class=\"footer\">" + html_escape(s.settings.disclaimer_text) + "</p>",
        "</body></html>",
    };
    return text::join(lines, "\n");
}

}  // namespace tb::diary
