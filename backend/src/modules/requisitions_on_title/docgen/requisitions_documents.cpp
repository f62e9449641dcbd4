// The requisitions letter (first, supplemental or rejoinders) with its
// document schedule, and the replies document, as PDF and Word.
#include <chrono>
#include <cstdio>

#include "modules/requisitions_on_title/docgen/letter_layout.hpp"
#include "base/iso_date.hpp"
#include "modules/requisitions_on_title/engine/evaluate.hpp"
#include "base/text_replace.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::rot {

namespace {

// The heading follows the export mode alone, and both the PDF and the Word letter take it from
// here, so the two cannot differ.
const char* heading_for(ExportMode m) {
    switch (m) {
        case ExportMode::first: return "REQUISITIONS ON TITLE";
        case ExportMode::supplemental: return "SUPPLEMENTAL REQUISITIONS ON TITLE";
        case ExportMode::rejoinders: return "REJOINDERS ON TITLE";
    }
    return "";
}

// The word flag picks between two wordings: the PDF's first letter also asks for copies of the
// documentation, and its supplemental letter adds "on title". Rejoinders open with the prefix from
// the letter context in both formats.
std::string opening_for(const RotMatterDetail& d, const RotLetterContext& ctx, bool word) {
    switch (d.meta.export_mode) {
        case ExportMode::first:
            return word ? "We act for the Purchaser in the above matter. Please furnish replies to the following "
                          "requisitions on title:"
                        : "We act for the Purchaser in the above matter. Please furnish replies to the following "
                          "requisitions on title and provide copies of all relevant documentation:";
        case ExportMode::supplemental:
            return word ? "We act for the Purchaser in the above matter. Please furnish replies to the following "
                          "supplemental requisitions:"
                        : "We act for the Purchaser in the above matter. Please furnish replies to the following "
                          "supplemental requisitions on title:";
        case ExportMode::rejoinders: return ctx.rejoinder_prefix;
    }
    return "";
}

// Both letter formats take their items from here, and label() must be given positions in this same
// list, since it tests the same export mode.
std::vector<const RotChecklistItem*> selected(const RotMatterDetail& d) {
    return d.meta.export_mode == ExportMode::rejoinders ? rejoinder_items(d) : listed_items(d);
}

// Takes a zero-based position: 0 becomes "1" in a first or supplemental letter and "4(a)" in
// rejoinders.
std::string label(const RotMatterDetail& d, std::size_t i) {
    return d.meta.export_mode == ExportMode::rejoinders ? rejoinder_label(i) : std::to_string(i + 1);
}

// Gives one bullet for each document reference, in item order and then in the order stored on the
// item. A document named by two items appears twice.
std::vector<std::string> schedule(const std::vector<const RotChecklistItem*>& items) {
    std::vector<std::string> out;
    for (const auto* i : items)
        for (const auto& ref : i->document_refs) out.push_back("\xE2\x80\xA2 " + ref);
    // The schedule is never empty, so its heading in the letter always has a line under it.
    if (out.empty()) out.emplace_back("Documents to be furnished as referred to in requisitions above.");
    return out;
}

constexpr const char* kNoReply = "(No reply recorded)";

}  // namespace

// Counts in letters with no zero digit, as spreadsheet columns do, which is why 1 is subtracted
// before each division and remainder. Position 0 gives 4(a) and 25 gives 4(z); 26 starts with n =
// 27, yields "a", goes on with n = 1, yields another "a", and gives 4(aa).
std::string rejoinder_label(std::size_t i) {
    std::string letters;
    for (std::size_t n = i + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('a' + (n - 1) % 26));
    return "4(" + letters + ")";
}

// Floors to the UTC day, so a time before 1970 falls on its own day: -1 second is 31 December
// 1969, where truncation would give 1 January 1970.
std::string letter_date(const json::UtcDateTime& t) {
    // From the record's seconds: the nanosecond clock holds only 1678 to 2261.
    return dates::long_date_words_two_digit_day(
        std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds(std::chrono::seconds(t.seconds))));
}

// The date is filled in before the text is split, so the lines returned are those of the finished
// text. Blank lines in the middle are kept, a final newline adds no extra line, and empty text
// gives no lines: "a\r\n\r\nb\n" becomes "a", "" and "b".
std::vector<std::string> template_lines(std::string_view template_text, std::string_view requisitions_date) {
    // The firm's text is printed as it wrote it: every "{{requisitions_date}}"
    // takes the date, or nothing when there is none, and no word around it
    // is dropped.
    const std::string filled =
        docgen::replace_named_fields(template_text, {{"requisitions_date", std::string(requisitions_date)}});
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < filled.size()) {
        std::size_t nl = filled.find('\n', start);
        std::size_t end = nl == std::string::npos ? filled.size() : nl;
        std::size_t cut = end;
        // A carriage return is removed only as part of a line ending. The test cut > start keeps
        // the index inside the current line when that line is empty.
        if (nl != std::string::npos && cut > start && filled[cut - 1] == '\r') --cut;
        lines.push_back(filled.substr(start, cut - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// The text is added in printing order, since each call appends to the same document. Unlike the
// Word letter, this one puts the reference near the top and prints the items' notes.
Result<std::string> rot_requisitions_pdf(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref) {
    LetterPdf pdf("Requisitions on Title");
    pdf.letterhead(ctx).heading(heading_for(d.meta.export_mode));
    if (ref) pdf.para(pdf_reference_line(*ref));
    pdf.para(date_line(ctx)).gap(1);
    pdf.para(addressee_line(d)).gap(1);
    pdf.para(subject_line(d)).gap(2);
    pdf.para("Dear Sirs,").gap(1);
    pdf.para(opening_for(d, ctx, false)).gap(1);
    const auto items = selected(d);
    for (std::size_t i = 0; i < items.size(); ++i) {
        pdf.para(label(d, i) + ". " + items[i]->text);
        if (items[i]->notes && !items[i]->notes->empty()) pdf.para("   Note: " + *items[i]->notes);
    }
    // With nothing selected, the letter still carries one numbered line in place of the list.
    if (items.empty()) pdf.para("1. Standard Law Society requisitions on title.");
    pdf.gap(2).heading("DOCUMENT SCHEDULE");
    // The schedule is a temporary that lives until the loop ends, so its lines can be moved out.
    for (auto& line : schedule(items)) pdf.para(std::move(line));
    pdf.gap(2).para("Yours faithfully,").gap(3).para(ctx.firm_name).gap(1).disclaimer(ctx);
    return pdf.render();
}

// Uses the same selection, labels and schedule as the PDF, so the numbering agrees between the
// two. The reference, when there is one, goes last, after the disclaimer.
Result<std::string> rot_requisitions_docx(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref) {
    LetterDocx doc(ctx);
    doc.para("").para(heading_for(d.meta.export_mode), true);
    doc.para(date_line(ctx)).para(addressee_line(d)).para(subject_line(d)).para("Dear Sirs,");
    doc.para(opening_for(d, ctx, true));
    const auto items = selected(d);
    for (std::size_t i = 0; i < items.size(); ++i) doc.para(label(d, i) + ". " + items[i]->text);
    doc.para("DOCUMENT SCHEDULE", true);
    for (const auto& line : schedule(items)) doc.para(line);
    doc.para("Yours faithfully,").para(ctx.firm_name).para(ctx.disclaimer_text);
    if (ref) doc.para(docx_reference_line(*ref));
    return doc.render();
}

// Replies are numbered by position among the answered items, so a number here can differ from the
// one the same item has in the letter.
Result<std::string> rot_replies_pdf(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref) {
    LetterPdf pdf("Replies to Requisitions");
    pdf.letterhead(ctx).heading("REPLIES TO REQUISITIONS ON TITLE");
    if (ref) pdf.para(pdf_reference_line(*ref));
    pdf.gap(1);
    const auto items = answered_items(d);
    for (std::size_t n = 0; n < items.size(); ++n) {
        pdf.para(std::to_string(n + 1) + ". " + items[n]->text, 12, true);
        // An item with no reply value prints the fixed placeholder, so its number is still
        // followed by a reply line.
        pdf.para("   Reply: " + items[n]->reply_text.value_or(kNoReply)).gap(1);
    }
    pdf.gap(1).disclaimer(ctx);
    return pdf.render();
}

// Takes the same items in the same order as the PDF, so the numbers match; the reference closes
// the document here too.
Result<std::string> rot_replies_docx(const RotMatterDetail& d, const RotLetterContext& ctx, const Reference& ref) {
    LetterDocx doc(ctx);
    doc.para("REPLIES TO REQUISITIONS ON TITLE", true);
    const auto items = answered_items(d);
    for (std::size_t n = 0; n < items.size(); ++n) {
        doc.para(std::to_string(n + 1) + ". " + items[n]->text, true);
        doc.para("Reply: " + items[n]->reply_text.value_or(kNoReply));
    }
    doc.para(ctx.disclaimer_text);
    if (ref) doc.para(docx_reference_line(*ref));
    return doc.render();
}

}  // namespace tb::rot
