/*
 * Turns the settings' letter texts into finished letters. fill_sdd_letter picks the text for the
 * letter and replaces its placeholders with values from the matter's document; letter_pdf and
 * letter_docx then split the result into lines and lay them out below the firm's heading. The
 * public builders only choose a letter and a format.
 */
#include <array>
#include <utility>

#include "modules/searches_due_diligence/docgen/documents.hpp"
#include "base/iso_date.hpp"
#include "modules/searches_due_diligence/docgen/page_setup.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/text_render.hpp"

namespace tb::sdd {

namespace {

constexpr const char* kDash = "\xE2\x80\x94";

struct LetterSpec {
    const char* title;
    // A pointer to a member and not the text itself, so spec needs no inputs and the caller
    // applies it to the ones it holds.
    const std::string SddDocumentInputs::*text;
};

LetterSpec spec(SddLetter l) {
    switch (l) {
        case SddLetter::cover_note: return {"Cover Note", &SddDocumentInputs::cover_note_template};
        case SddLetter::chase_letter: return {"Chase Letter", &SddDocumentInputs::chase_letter_template};
        case SddLetter::status_certificate: return {"Status Certificate", &SddDocumentInputs::status_certificate_template};
    }
    // Reached only by a value that is none of the three letters, as each case above returns.
    return {"", &SddDocumentInputs::cover_note_template};
}

}  // namespace

std::string format_letter_date(std::chrono::sys_days day) { return dates::long_date_words_two_digit_day(day); }

// Only an absent reference becomes the dash; one that is present but empty stays empty.
std::string reference_or_dash(const std::optional<std::string>& reference) { return reference.value_or(kDash); }

std::string sdd_search_summary_text(const SddDetail& d) {
    std::string out;
    for (const auto& s : d.searches) {
        if (!s.visible) continue;
        // The break goes before every line but the first, so the text does not end in one, and a
        // document without visible searches gives an empty text.
        if (!out.empty()) out += '\n';
        out += "- " + s.title + ": " + search_status_label(s.status);
    }
    return out;
}

std::string sdd_outstanding_searches_text(const SddDetail& d) {
    std::string out;
    for (const auto& s : d.searches) {
        // Only the status ordered counts as outstanding; a visible search in any other status is
        // left out of the chase letter.
        if (!s.visible || s.status != SearchStatus::ordered) continue;
        if (!out.empty()) out += '\n';
        // A search titled Planning with reference A1 and no recorded provider reads "- Planning
        // (ref: A1) — provider not recorded". Without a reference the bracket is dropped, but the
        // provider part is always written.
        out += "- " + s.title;
        if (const std::string* ref = recorded_text(s.order_reference)) out += " (ref: " + *ref + ")";
        const std::string* provider = recorded_text(s.provider);
        out += std::string(" ") + kDash + " " + (provider ? *provider : std::string("provider not recorded"));
    }
    return out;
}

std::string fill_sdd_letter(SddLetter letter, const SddDetail& d, const SddDocumentInputs& in,
                            const std::optional<std::string>& reference) {
    // The reference is bound to the member inside the inputs, so it outlives the temporary
    // LetterSpec that named it.
    const std::string& text = in.*spec(letter).text;
    const std::string ref = reference_or_dash(reference);
    const std::string date = format_letter_date(in.today);
    // Each pair in the letter's own order; a value is never searched again
    // for the placeholders of the pairs before it.
    docgen::NamedFields pairs;
    // Each letter offers only its own names: outstanding_searches is given to the chase letter
    // alone and search_summary to the certificate alone. A new placeholder in a letter's text
    // needs a pair here.
    switch (letter) {
        case SddLetter::cover_note:
            pairs = {{"matter_reference", ref}, {"property_address", d.property.address}, {"date", date}};
            break;
        case SddLetter::chase_letter:
            pairs = {{"matter_reference", ref},
                     {"property_address", d.property.address},
                     {"outstanding_searches", sdd_outstanding_searches_text(d)},
                     {"date", date}};
            break;
        case SddLetter::status_certificate:
            pairs = {{"matter_reference", ref},
                     {"property_address", d.property.address},
                     {"date", date},
                     {"search_summary", sdd_search_summary_text(d)}};
            break;
    }
    // Filled as typed in one pass, a value never filled again, every line
    // kept as the firm wrote it, its label standing while the value is empty
    // ("Property: ").
    return docgen::replace_named_fields(text, pairs);
}

namespace {

Result<std::string> letter_pdf(SddLetter letter, const SddDetail& d, const SddDocumentInputs& in,
                               const std::optional<std::string>& reference) {
    docgen::PdfReport r = sdd_pdf_letterhead(spec(letter).title, in);
    // The split comes after the filling, so a value of several lines turns into one paragraph per
    // line: three outstanding searches become three paragraphs.
    for (auto& line : docgen::split_body_lines(fill_sdd_letter(letter, d, in, reference))) {
        r.flow.push_back({std::move(line), kBodyPt});
        // Added after every line, the last one included.
        add_gap(r, 1);
    }
    return docgen::render_pdf_report(r);
}

Result<std::string> letter_docx(SddLetter letter, const SddDetail& d, const SddDocumentInputs& in,
                                const std::optional<std::string>& reference) {
    // The heading is built from the inputs alone, so the letter's title from spec appears in the
    // PDF call but has no part in the Word file.
    std::vector<docgen::DocxParagraph> paras = sdd_docx_heading(in);
    for (auto& line : docgen::split_body_lines(fill_sdd_letter(letter, d, in, reference)))
        paras.push_back({std::move(line)});
    // The paragraphs hold the same filled lines as the PDF, since both formats go through
    // fill_sdd_letter; a change to the wording belongs there and not in either layout.
    return docgen::build_docx(paras);
}

}  // namespace

using Ref = std::optional<std::string>;

// This and the five builders below give each letter and format a function of the exact type that
// SddExportType::build points to.
Result<std::string> sdd_cover_note_pdf(const SddDetail& d, const SddDocumentInputs& in, const Ref& reference) {
    return letter_pdf(SddLetter::cover_note, d, in, reference);
}
Result<std::string> sdd_cover_note_docx(const SddDetail& d, const SddDocumentInputs& in, const Ref& reference) {
    return letter_docx(SddLetter::cover_note, d, in, reference);
}
Result<std::string> sdd_chase_letter_pdf(const SddDetail& d, const SddDocumentInputs& in, const Ref& reference) {
    return letter_pdf(SddLetter::chase_letter, d, in, reference);
}
Result<std::string> sdd_chase_letter_docx(const SddDetail& d, const SddDocumentInputs& in, const Ref& reference) {
    return letter_docx(SddLetter::chase_letter, d, in, reference);
}
Result<std::string> sdd_status_certificate_pdf(const SddDetail& d, const SddDocumentInputs& in, const Ref& reference) {
    return letter_pdf(SddLetter::status_certificate, d, in, reference);
}
Result<std::string> sdd_status_certificate_docx(const SddDetail& d, const SddDocumentInputs& in, const Ref& reference) {
    return letter_docx(SddLetter::status_certificate, d, in, reference);
}

}  // namespace tb::sdd
