/*
 * Turns one matter's undertakings, settings and letterhead into PDF, DOCX and XLSX content, and
 * into an HTML preview page. A static table pairs each export id with a file name and a writer;
 * callers look an entry up by id, and every writer takes the same source and answers the document
 * as a string or an error. Letters run in two steps: the settings template is filled from the
 * source, then the resulting text is laid out line by line. The table and spreadsheet writers skip
 * the template and walk the undertakings directly. The only shared state is the two constant
 * lists, each built on first use.
 */
#include "modules/undertakings_register/docgen/documents.hpp"

#include <memory>

#include "services/docgen/docx_build.hpp"
#include "services/docgen/escape.hpp"
#include "services/docgen/text_pdf.hpp"
#include "services/docgen/xlsx_book.hpp"
#include "base/text_trim.hpp"
#include "modules/undertakings_register/engine/letters.hpp"
#include "modules/undertakings_register/engine/status.hpp"
#include "modules/undertakings_register/tool_id.hpp"

namespace tb::undertakings {

namespace {

// Spelled as escaped UTF-8 bytes so the text does not depend on the encoding of the source file.
constexpr const char* kDash = "\xE2\x80\x94";

// Only an absent date gives the dash; a date that is present but empty comes back empty.
std::string due_or_dash(const Undertaking& u) { return u.due_date ? *u.due_date : std::string(kDash); }

// An empty text makes a blank line, which is how the PDF writers space their blocks.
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

// The shared way from a settings template to a letter body, so the PDF and DOCX forms of a letter
// carry the same wording.
std::string filled(const UrDocumentSource& s, std::string_view tmpl) {
    return fill_ur_template(tmpl, s.detail, s.ctx.settings, s.title, s.reference);
}

// A register PDF under its title. Its letters and registers go to the other
// side and the firm's file in the firm's own face or not at all: with the
// Liberation Sans faces missing the export is refused in the loader's words
// rather than set in whatever face the machine happens to have.
docgen::PdfReport ur_report(std::string title) {
    docgen::PdfReport r;
    r.title = std::move(title);
    r.fonts_required = true;
    return r;
}

// The PDF writers' shared close: two empty lines and the footer in 8 pt.
void close_pdf(std::vector<docgen::PdfParagraph>& flow, const UrDocumentSource& s) {
    // Paragraphs appear in the order they are pushed, so this has to run after the body has been
    // added.
    flow.push_back(para(""));
    flow.push_back(para(""));
    flow.push_back(para(ur_footer_line(s), 8));
}

// Heading and Template are compile-time arguments, which makes each instantiation a plain function
// with the signature the export table stores. Template is a pointer to a member of the settings,
// so the wording is read from the source on each call and not when the table is built.
template <auto Heading, auto Template>
Result<std::string> letter_pdf(const UrDocumentSource& s) {
    return write_ur_letter_pdf(s, s.ctx.settings.*Template, Heading);
}
template <auto Heading, auto Template>
Result<std::string> letter_docx(const UrDocumentSource& s) {
    return write_ur_letter_docx(s, s.ctx.settings.*Template, Heading);
}

// Named arrays and not literals at the point of use, because a string literal cannot be a template
// argument while the address of a static array can.
constexpr char kRegister[] = "Undertakings Register";
constexpr char kChase[] = "Chase Letter";
constexpr char kFulfil[] = "Fulfilment Letter";
constexpr char kDischarge[] = "Discharge Letter";
constexpr char kCover[] = "Cover Letter";

using T = UrSettings;
// Each constant is a pointer to one instantiation, named once so that two ids in the table can
// share it.
const auto chase_pdf = letter_pdf<kChase, &T::chase_letter_template>;
const auto chase_docx = letter_docx<kChase, &T::chase_letter_template>;
const auto fulfil_pdf = letter_pdf<kFulfil, &T::fulfilment_letter_template>;
const auto fulfil_docx = letter_docx<kFulfil, &T::fulfilment_letter_template>;
const auto discharge_pdf = letter_pdf<kDischarge, &T::discharge_letter_template>;
const auto discharge_docx = letter_docx<kDischarge, &T::discharge_letter_template>;
const auto cover_pdf = letter_pdf<kCover, &T::cover_letter_template>;
const auto cover_docx = letter_docx<kCover, &T::cover_letter_template>;

// An id without a suffix is an alias for the PDF: "chase_letter" and "chase_letter_pdf" give the
// same file name and writer. The list lives until the program ends and is not changed after it is
// built, so pointers to its entries stay valid.
const std::vector<UrExportType>& all_types() {
    static const std::vector<UrExportType> types = {
        {"register", "Undertakings_Register.pdf", write_ur_register_pdf},
        {"register_pdf", "Undertakings_Register.pdf", write_ur_register_pdf},
        {"register_docx", "Undertakings_Register.docx", write_ur_register_docx},
        {"register_xlsx", "Undertakings_Register.xlsx", write_ur_register_xlsx},
        {"register_table_pdf", "Undertakings_Register_Table.pdf", write_ur_register_table_pdf},
        {"register_table_docx", "Undertakings_Register_Table.docx", write_ur_register_table_docx},
        {"chase_letter", "Undertaking_Chase_Letter.pdf", chase_pdf},
        {"chase_letter_pdf", "Undertaking_Chase_Letter.pdf", chase_pdf},
        {"chase_letter_docx", "Undertaking_Chase_Letter.docx", chase_docx},
        {"fulfilment_letter", "Undertaking_Fulfilment_Letter.pdf", fulfil_pdf},
        {"fulfilment_letter_pdf", "Undertaking_Fulfilment_Letter.pdf", fulfil_pdf},
        {"fulfilment_letter_docx", "Undertaking_Fulfilment_Letter.docx", fulfil_docx},
        {"discharge_letter", "Undertaking_Discharge_Letter.pdf", discharge_pdf},
        {"discharge_letter_pdf", "Undertaking_Discharge_Letter.pdf", discharge_pdf},
        {"discharge_letter_docx", "Undertaking_Discharge_Letter.docx", discharge_docx},
        {"cover_letter", "Undertakings_Cover_Letter.pdf", cover_pdf},
        {"cover_letter_pdf", "Undertakings_Cover_Letter.pdf", cover_pdf},
        {"cover_letter_docx", "Undertakings_Cover_Letter.docx", cover_docx},
    };
    return types;
}

}  // namespace

// The parts are joined as they stand, so an empty disclaimer or letterhead footer still leaves its
// separator. The PDF writers print this line, while the DOCX writers end with the disclaimer
// alone.
std::string ur_footer_line(const UrDocumentSource& s) {
    return s.ctx.settings.disclaimer_text + " | Catalog " + kCatalogVersion + " | " + s.ctx.letterhead_footer;
}

// The heading is used twice, as the report's title and as a printed line under the firm name.
Result<std::string> write_ur_text_pdf(const UrDocumentSource& s, std::string_view heading, std::string_view body) {
    docgen::PdfReport r = ur_report(std::string(heading));
    r.flow.push_back(para(s.ctx.firm_name, 16, true));
    r.flow.push_back(para(""));
    r.flow.push_back(para(std::string(heading), 14, true));
    r.flow.push_back(para(matter_line(s.title, s.reference)));
    r.flow.push_back(para(""));
    // A blank line of the letter stays as one empty line.
    for (auto& line : docgen::split_body_lines(body))
        r.flow.push_back(para(text::is_blank_text(line) ? std::string() : std::move(line)));
    close_pdf(r.flow, s);
    return docgen::render_pdf_report(r);
}

// Unlike the PDF form, blank lines are dropped: two lines of text with a blank one between them
// become two paragraphs here and three in the PDF.
Result<std::string> write_ur_text_docx(const UrDocumentSource& s, std::string_view heading, std::string_view body) {
    std::vector<docgen::DocxParagraph> ps{dpara(s.ctx.firm_name, true), dpara(std::string(heading), true),
                                          dpara(matter_line(s.title, s.reference))};
    for (auto& line : docgen::split_body_lines(body))
        if (!text::is_blank_text(line)) ps.push_back(dpara(line));
    ps.push_back(dpara(s.ctx.settings.disclaimer_text));
    return docgen::build_docx(ps);
}

// This register is a letter too: its content comes from the register template in the settings,
// whereas the table writers list the undertakings themselves.
Result<std::string> write_ur_register_pdf(const UrDocumentSource& s) {
    return write_ur_letter_pdf(s, s.ctx.settings.register_export_template, kRegister);
}

Result<std::string> write_ur_register_docx(const UrDocumentSource& s) {
    return write_ur_letter_docx(s, s.ctx.settings.register_export_template, kRegister);
}

// The template is filled before the text is split into lines, so a line break that a filled-in
// value brings along starts a new paragraph just like one in the template.
Result<std::string> write_ur_letter_pdf(const UrDocumentSource& s, std::string_view tmpl, std::string_view heading) {
    return write_ur_text_pdf(s, heading, filled(s, tmpl));
}

Result<std::string> write_ur_letter_docx(const UrDocumentSource& s, std::string_view tmpl, std::string_view heading) {
    return write_ur_text_docx(s, heading, filled(s, tmpl));
}

Result<std::string> write_ur_register_table_pdf(const UrDocumentSource& s) {
    docgen::PdfTable table;
    // One weight per column, in the order of the cells below; at 4 of 10 parts the title gets
    // twice the share of each other column. A new column needs a weight, a header cell and a row
    // cell.
    table.weights = {4, 2, 2, 2};
    table.ruled = true;
    table.rows.push_back({para("Title", 10, true), para("Status", 10, true), para("Due", 10, true),
                          para("Risk", 10, true)});
    for (const auto& u : s.detail.undertakings)
        table.rows.push_back({para(u.title, 10), para(std::string(status_name(u.status)), 10),
                              para(due_or_dash(u), 10), para(std::string(risk_name(u.risk_level)), 10)});
    docgen::PdfReport r = ur_report(kRegister);
    r.flow.push_back(para(s.ctx.firm_name, 16, true));
    r.flow.push_back(para(matter_line(s.title, s.reference)));
    r.flow.push_back(para(""));
    // The table is moved into the flow, so all its rows must be in place before this point.
    r.flow.push_back(docgen::pdf_table_element(std::move(table)));
    close_pdf(r.flow, s);
    return docgen::render_pdf_report(r);
}

// Sets one paragraph per undertaking, not a grid. Without a due date the word "due" is followed by
// two dashes, the first standing for the date and the second separating the risk.
Result<std::string> write_ur_register_table_docx(const UrDocumentSource& s) {
    std::vector<docgen::DocxParagraph> ps{dpara(s.ctx.firm_name, true), dpara(kRegister, true),
                                          dpara(matter_line(s.title, s.reference))};
    for (const auto& u : s.detail.undertakings)
        ps.push_back(dpara(u.title + " " + kDash + " " + std::string(status_name(u.status)) + " " + kDash + " due " +
                           due_or_dash(u) + " " + kDash + " " + std::string(risk_label(u.risk_level))));
    ps.push_back(dpara(s.ctx.settings.disclaimer_text));
    return docgen::build_docx(ps);
}

Result<std::string> write_ur_register_xlsx(const UrDocumentSource& s) {
    docgen::XlsxSheet sheet{"Undertakings", {}};
    // Rows and columns count from zero: row 3 is the sheet's fourth row, and column 1 is its
    // second column.
    auto cell = [&](int row, int col, std::string v, bool bold = false) {
        sheet.cells.push_back(docgen::XlsxCell{row, col, std::move(v), bold});
    };
    // The matter and its property above the table, the header in row 4 and
    // one row per undertaking from row 5.
    cell(0, 0, "Matter", true);
    cell(0, 1, s.title, true);
    cell(1, 0, "Property", true);
    cell(1, 1, s.detail.property.address);
    const char* heads[] = {"Title", "Status", "Category", "Direction", "Due", "Risk", "Counterparty"};
    // The bound matches the seven headings, and the loop below fills columns 0 to 6 in the same
    // order; a new column has to be added in all three places.
    for (int i = 0; i < 7; ++i) cell(3, i, heads[i], true);
    int row = 4;
    for (const auto& u : s.detail.undertakings) {
        cell(row, 0, u.title);
        cell(row, 1, std::string(status_name(u.status)));
        cell(row, 2, u.category);
        cell(row, 3, std::string(direction_label(u.direction)));
        // A missing date or counterparty gives an empty cell, not the dash used in the printed
        // registers.
        cell(row, 4, u.due_date.value_or(""));
        cell(row, 5, std::string(risk_label(u.risk_level)));
        cell(row, 6, u.counterparty.value_or(""));
        ++row;
    }
    return docgen::write_xlsx({sheet});
}

// The id must match exactly, including case. An unknown id answers null, so callers check before
// use; the entry belongs to the static table and is not to be freed.
const UrExportType* find_ur_export_type(std::string_view id) {
    for (const auto& t : all_types())
        if (t.id == id) return &t;
    return nullptr;
}

// Holds copies of table entries, in the order listed. The lookups are dereferenced directly, so
// each id named here must exist in the full table; renaming one there means renaming it here.
const std::vector<UrExportType>& ur_package_types() {
    static const std::vector<UrExportType> types = {
        *find_ur_export_type("register_pdf"), *find_ur_export_type("register_docx"),
        *find_ur_export_type("chase_letter_pdf"), *find_ur_export_type("cover_letter_pdf"),
        *find_ur_export_type("register_xlsx")};
    return types;
}

// Titles, dates, the address, the reference and warning messages are HTML-escaped before they join
// the markup, while status, direction and risk go in as their name functions give them.
UrPreview build_ur_preview_html(const UrDocumentSource& s) {
    auto esc = [](std::string_view t) { return docgen::html_escape(t); };
    UrPreview p;
    // The evaluation travels back with the page, so the caller holds the very warnings that the
    // page lists.
    p.evaluation = evaluate_ur_register(s.detail, s.ctx.settings);
    // An alias for the result's own string: everything appended below is already in the value
    // returned.
    std::string& h = p.html;
    h = "<html><head><style>\n"
        "        body{font-family:Segoe UI,Arial,sans-serif;margin:24px;color:#222}\n"
        "        h1{font-size:20px} h2{font-size:16px;margin-top:20px}\n"
        "        table{border-collapse:collapse;width:100%;margin-top:12px}\n"
        "        th,td{border:1px solid #ccc;padding:8px;text-align:left;font-size:13px}\n"
        "        th{background:#f5f5f5}.overdue{color:#b00020}.footer{font-size:11px;color:#666;margin-top:24px}\n"
        "    </style></head><body>";
    h += docgen::firm_heading_html(s.ctx.firm_name) + "<h2>Undertakings Register</h2>";
    h += "<p><strong>" + esc(s.title);
    // An absent and an empty reference are treated alike, so the title is never followed by empty
    // brackets.
    if (s.reference && !s.reference->empty()) h += " (" + esc(*s.reference) + ")";
    h += "</strong><br/>";
    h += s.detail.property.address.empty() ? std::string("Property address not set") : esc(s.detail.property.address);
    h += "</p><table><tr><th>Title</th><th>Status</th><th>Due</th><th>Direction</th><th>Risk</th></tr>";
    for (const auto& u : s.detail.undertakings) {
        // The page names a status by its variant, lower case, words run
        // together: "pendingfulfilment".
        std::string status(status_name(u.status));
        std::erase(status, '_');
        // Every row alike: the overdue ones are named in the warnings below.
        h += "<tr><td>" + esc(u.title) + "</td><td>" + status + "</td><td>" + esc(due_or_dash(u)) + "</td><td>" +
             std::string(direction_label(u.direction)) + "</td><td>" + std::string(risk_label(u.risk_level)) +
             "</td></tr>";
    }
    h += "</table>";
    // With no warnings the heading is left out as well, so no empty list appears.
    if (!p.evaluation.warnings.empty()) {
        h += "<h2>Warnings</h2><ul>";
        for (const auto& w : p.evaluation.warnings) h += "<li>" + esc(w.message) + "</li>";
        h += "</ul>";
    }
    // Builds the same line as the PDF footer, but escapes the configurable parts one by one; a
    // change to the footer's wording has to be made in both places.
    h += "<p class=\"footer\">" + esc(s.ctx.settings.disclaimer_text) + " | Catalog " + kCatalogVersion + " | " +
         esc(s.ctx.letterhead_footer) + "</p></body></html>";
    return p;
}

}  // namespace tb::undertakings
