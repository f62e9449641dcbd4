// The cover letter, the chase letter with its chase history, the checklist
// report and the search results summary; and the table of export types.
#include "modules/requisitions_on_title/docgen/letter_layout.hpp"
#include "modules/requisitions_on_title/engine/evaluate.hpp"
#include "services/docgen/letter_frame.hpp"
#include "services/docgen/merge_values.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::rot {

namespace {

constexpr const char* kDash = "\xE2\x80\x94";  // an em dash
constexpr const char* kChaseHeading = "CHASE LETTER \xE2\x80\x94 REQUISITIONS ON TITLE";

// The date the chase letter refers to: the requisitions' due date exactly as
// the deadlines hold it, not a date of the letter's own making.
std::string requisitions_date(const RotMatterDetail& d) { return d.meta.deadlines.requisitions_due.value_or(""); }

// With a recipient the line reads like "05 March 2026 — type (recipient)", where the type is the
// entry's own text. The PDF letter asks for the recipient and the Word letter does not.
std::string chase_entry_line(const RotChaseLogEntry& e, bool with_recipient) {
    std::string line = letter_date(e.created_at) + " " + kDash + " " + e.chase_type;
    // An entry without a recipient keeps its brackets and shows a dash in them: "(—)".
    if (with_recipient) line += " (" + e.sent_to.value_or(kDash) + ")";
    return line;
}

// The template's lines between the letter's one subject line, salutation
// and close: the writer's own, unless the template carries them.
docgen::FramedLetter framed(std::vector<std::string> lines, std::string_view subject) {
    return docgen::frame_letter(std::move(lines), "Dear Sirs,", "Yours faithfully,", subject);
}

// What heads the letter's body: the lines the template puts above its
// greeting, the subject line and the salutation.
void opening_pdf(LetterPdf& pdf, const docgen::FramedLetter& letter) {
    // The gap belongs to the opening lines; without this test a letter that has none would start
    // with two needless blank lines.
    if (!letter.opening.empty()) {
        for (const auto& line : letter.opening) pdf.para(line);
        pdf.gap(2);
    }
    // Subject and salutation are optional, and each brings its own gap, so leaving one out leaves
    // no hole behind.
    if (letter.subject) pdf.para(*letter.subject).gap(2);
    if (letter.salutation) pdf.para(*letter.salutation).gap(1);
}
// Same order as opening_pdf but without blank paragraphs, since the Word letters add no gaps.
void opening_docx(LetterDocx& doc, const docgen::FramedLetter& letter) {
    for (const auto& line : letter.opening) doc.para(line);
    if (letter.subject) doc.para(*letter.subject);
    if (letter.salutation) doc.para(*letter.salutation);
}
// The close, the lines the template signs with, and the firm, unless they
// already name it.
void closing_pdf(LetterPdf& pdf, const docgen::FramedLetter& letter, const RotLetterContext& ctx) {
    // Both gaps stand even when the letter has no close of its own, which then puts five blank
    // lines between the body and the signature.
    pdf.gap(2);
    if (letter.close) pdf.para(*letter.close);
    pdf.gap(3);
    for (const auto& line : letter.signature) pdf.para(line);
    if (!letter.signed_by(ctx.firm_name)) pdf.para(ctx.firm_name);
}
void closing_docx(LetterDocx& doc, const docgen::FramedLetter& letter, const RotLetterContext& ctx) {
    if (letter.close) doc.para(*letter.close);
    for (const auto& line : letter.signature) doc.para(line);
    if (!letter.signed_by(ctx.firm_name)) doc.para(ctx.firm_name);
}

// The chase letter's subject line.
std::string chase_subject_line(const RotMatterDetail& d) {
    return docgen::replace_named_fields("Re: Sale of {{property}}", {{"property", d.property.address}});
}

// Each cell is a body-size paragraph; the header row is bold.
docgen::PdfTable report_table(std::vector<int> weights, std::vector<std::string> headers,
                              const std::vector<std::vector<std::string>>& rows) {
    // The caller keeps the weights, the headers and each row to one length, such as four weights
    // for four headings; the lengths are not compared here.
    docgen::PdfTable t;
    t.weights = std::move(weights);
    std::vector<docgen::PdfParagraph> head;
    for (auto& h : headers) head.push_back({std::move(h), 12, true, false, nullptr});
    t.rows.push_back(std::move(head));
    for (const auto& r : rows) {
        std::vector<docgen::PdfParagraph> cells;
        for (const auto& c : r) cells.push_back({c, 12, false, false, nullptr});
        t.rows.push_back(std::move(cells));
    }
    return t;
}

}  // namespace

Result<std::string> rot_cover_letter_pdf(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref) {
    LetterPdf pdf("Cover Letter");
    pdf.letterhead(ctx).para(date_line(ctx)).gap(1);
    pdf.para(addressee_line(d)).gap(2);
    // The template's date field is filled with today's date here, unlike the chase letter, which
    // fills it with the due date. The letter is not const because its body lines are moved out
    // below.
    auto letter = framed(template_lines(ctx.cover_letter_template, ctx.today), subject_line(d));
    opening_pdf(pdf, letter);
    for (auto& line : letter.body) pdf.para(std::move(line));
    // The PDF puts the reference between the body and the close, in words of its own; the Word
    // letter prints it last, after the signature.
    if (ref) pdf.gap(1).para("Our ref: " + *ref);
    closing_pdf(pdf, letter, ctx);
    return pdf.render();
}

Result<std::string> rot_cover_letter_docx(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref) {
    LetterDocx doc(ctx);
    // The firm's name is already there from the constructor, and the address lines of the PDF
    // letterhead are not printed in this form.
    doc.para(date_line(ctx)).para(addressee_line(d));
    const auto letter = framed(template_lines(ctx.cover_letter_template, ctx.today), subject_line(d));
    opening_docx(doc, letter);
    for (const auto& line : letter.body) doc.para(line);
    closing_docx(doc, letter, ctx);
    if (ref) doc.para(docx_reference_line(*ref));
    return doc.render();
}

Result<std::string> rot_chase_letter_pdf(const RotMatterDetail& d, const RotLetterContext& ctx, const ChaseLog& log,
                                         const Reference& ref) {
    LetterPdf pdf("Chase Letter");
    pdf.letterhead(ctx).heading(kChaseHeading);
    if (ref) pdf.para(pdf_reference_line(*ref));
    pdf.gap(1).para(addressee_line(d)).gap(2);
    // With no due date set the field is filled with an empty text, so "due {{requisitions_date}}"
    // prints as "due " and the letter is still made.
    auto letter = framed(template_lines(ctx.chase_template, requisitions_date(d)), chase_subject_line(d));
    opening_pdf(pdf, letter);
    for (auto& line : letter.body) pdf.para(std::move(line));
    // The heading depends on there being entries, so a first chase carries no empty history. The
    // history goes in before the close, which keeps the signature at the end of the letter.
    if (!log.empty()) {
        pdf.gap(2).heading("CHASE HISTORY");
        for (const auto& e : log) {
            pdf.para(chase_entry_line(e, true));
            // Notes follow their entry as a paragraph of their own; an entry without notes takes
            // one line.
            if (e.notes) pdf.para(*e.notes);
        }
    }
    closing_pdf(pdf, letter, ctx);
    return pdf.render();
}

Result<std::string> rot_chase_letter_docx(const RotMatterDetail& d, const RotLetterContext& ctx, const ChaseLog& log,
                                          const Reference& ref) {
    LetterDocx doc(ctx);
    doc.para(kChaseHeading, true).para(addressee_line(d));
    // Framed from the same template, date and subject as the PDF, so the wording of the two forms
    // stays alike.
    const auto letter = framed(template_lines(ctx.chase_template, requisitions_date(d)), chase_subject_line(d));
    opening_docx(doc, letter);
    for (const auto& line : letter.body) doc.para(line);
    // The Word history is shorter than the PDF's: one line for each entry, with neither recipient
    // nor notes.
    if (!log.empty()) {
        doc.para("CHASE HISTORY", true);
        for (const auto& e : log) doc.para(chase_entry_line(e, false));
    }
    closing_docx(doc, letter, ctx);
    if (ref) doc.para(docx_reference_line(*ref));
    return doc.render();
}

Result<std::string> rot_checklist_pdf(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref) {
    // The second argument narrows the margins from the default 14 mm to 10, which leaves the
    // four-column table more width.
    LetterPdf pdf("Checklist", 10);
    pdf.letterhead(ctx).heading("REQUISITIONS CHECKLIST");
    if (ref) pdf.para(pdf_reference_line(*ref));
    pdf.para(docgen::labelled_line("Property", d.property.address)).gap(1);
    std::vector<std::vector<std::string>> rows;
    // The number is the count of rows already added plus one, so it runs 1, 2, 3 over the visible
    // items only. It is a place in this list, and it shifts when an item above is shown or hidden.
    for (const auto* i : visible_items(d))
        rows.push_back({std::to_string(rows.size() + 1), i->text, i->section, item_status_label(i->status)});
    pdf.table(report_table({1, 4, 2, 2}, {"#", "Requisition", "Section", "Status"}, rows));
    return pdf.render();
}

Result<std::string> rot_search_summary_pdf(const RotMatterDetail& d, const RotLetterContext& ctx,
                                           const Reference& ref) {
    LetterPdf pdf("Search Summary");
    pdf.letterhead(ctx).heading("SEARCH RESULTS SUMMARY");
    if (ref) pdf.para(pdf_reference_line(*ref));
    pdf.para(docgen::labelled_line("Property", d.property.address)).gap(1);
    // A sentence stands in for the table when there are no results, so a table with only a header
    // row is never printed.
    if (d.search_results.empty()) {
        pdf.para("No search results recorded.");
    } else {
        std::vector<std::vector<std::string>> rows;
        // A result without a summary gets a dash, which keeps the row at the four cells the header
        // has.
        for (const auto& s : d.search_results)
            rows.push_back({s.title, s.search_type, s.status, s.result_summary.value_or(kDash)});
        pdf.table(report_table({3, 2, 2, 3}, {"Search", "Type", "Status", "Summary"}, rows));
    }
    return pdf.render();
}

Result<std::string> rot_search_summary_docx(const RotMatterDetail& d, const RotLetterContext& ctx,
                                            const Reference& ref) {
    LetterDocx doc(ctx);
    doc.para("SEARCH RESULTS SUMMARY", true).para(docgen::labelled_line("Property", d.property.address));
    // One line takes the place of a table row: "title [type] — status — summary", ending in a
    // second dash when there is no summary. With no results the loop adds nothing and the sentence
    // below stands alone.
    for (const auto& s : d.search_results)
        doc.para(s.title + " [" + s.search_type + "] " + kDash + " " + s.status + " " + kDash + " " +
                 s.result_summary.value_or(kDash));
    if (d.search_results.empty()) doc.para("No search results recorded.");
    if (ref) doc.para(docx_reference_line(*ref));
    return doc.render();
}

namespace {
// Gives a writer that needs no chase log the four-argument form the export table stores. The
// writer is a template argument, so each use is a plain function that fits the table's function
// pointer, which a lambda capturing the writer would not.
template <Result<std::string> (*W)(const RotMatterDetail&, const RotLetterContext&, const Reference&)>
Result<std::string> without_log(const RotMatterDetail& d, const RotLetterContext& ctx, const ChaseLog&,
                                const Reference& ref) {
    return W(d, ctx, ref);
}
}  // namespace

const std::vector<RotExportType>& rot_export_types() {
    // Built on the first call and kept until the program ends, so pointers and references into it
    // stay valid. The chase writers stand in the table directly because they already take the log.
    static const std::vector<RotExportType> types = {
        {"requisitions_pdf", "Requisitions_on_Title.pdf", without_log<rot_requisitions_pdf>},
        {"requisitions_docx", "Requisitions_on_Title.docx", without_log<rot_requisitions_docx>},
        {"replies_pdf", "Replies_to_Requisitions.pdf", without_log<rot_replies_pdf>},
        {"replies_docx", "Replies_to_Requisitions.docx", without_log<rot_replies_docx>},
        {"cover_pdf", "Cover_Letter.pdf", without_log<rot_cover_letter_pdf>},
        {"cover_docx", "Cover_Letter.docx", without_log<rot_cover_letter_docx>},
        {"chase_pdf", "Chase_Letter.pdf", rot_chase_letter_pdf},
        {"chase_docx", "Chase_Letter.docx", rot_chase_letter_docx},
        {"checklist_pdf", "Checklist.pdf", without_log<rot_checklist_pdf>},
        {"search_summary_pdf", "Search_Summary.pdf", without_log<rot_search_summary_pdf>},
        {"search_summary_docx", "Search_Summary.docx", without_log<rot_search_summary_docx>},
    };
    return types;
}

// Compares the text itself and minds case: "chase_pdf" finds the entry saved as Chase_Letter.pdf,
// while "Chase_PDF" finds nothing. The first match wins, so a new entry needs a name of its own.
const RotExportType* find_rot_export_type(std::string_view export_type) {
    for (const auto& t : rot_export_types())
        if (export_type == t.export_type) return &t;
    // An unknown name gives a null pointer instead of an error, so callers test the answer before
    // using it.
    return nullptr;
}

}  // namespace tb::rot
