#pragma once
// Word files composed from plain text: the tools' letterheaded documents, the
// demonstration firm's letterhead documents and the house-style letter shell.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "services/docgen/raster_image.hpp"
#include "services/docgen/text_lines.hpp"

namespace tb::docgen {

// The firm's letterhead and the tool's disclaimer, as a tool's document
// settings carry them for one call.
struct DocLetterhead {
    std::string firm_name;
    std::string address_line1;
    std::optional<std::string> address_line2;  // absent when the line is empty
    std::string city;
    std::string county;
    std::string eircode;
    std::string phone;
    std::string email;
    std::string disclaimer_text;
};

// One paragraph of one run. Sizes are half-points (0 = the document default).
// With `picture` set the run holds that picture at its natural size (one
// pixel is 9,525 EMU, 96 dots per inch) instead of text.
struct DocxParagraph {
    std::string text;
    int size_half_points = 0;
    bool bold = false;
    bool italic = false;
    bool centred = false;
    std::shared_ptr<const RasterImage> picture;
};

// The page of a Word file: A4 portrait, margins in twips (1440 = one inch).
// Each document kind keeps its own: the house letter's deep top margin is
// the default; a statement printed to the edge of an inch asks for `kInchMargins`.
struct DocxPageSetup {
    int top = 1985;
    int right = 1701;
    int bottom = 1701;
    int left = 1701;
    int header = 851;
    int footer = 992;
};
inline constexpr DocxPageSetup kInchMargins{1440, 1440, 1440, 1440, 708, 708};

// A paragraph's text holds no line breaks: callers split first (see `split_body_lines`).
Result<std::string> build_docx(const std::vector<DocxParagraph>& paragraphs, const DocxPageSetup& page = {});


// How the body's lines print: a whole line "**text**" bold without its
// marks (the headings of template texts), or each line as typed, for a text
// whose lines carry what the user wrote.
enum class BodyMarks { bold_lines, as_typed };

// Firm name, address line, blank, title, body lines, blank, disclaimer.
Result<std::string> build_text_docx(std::string_view title, std::string_view body, const DocLetterhead& letterhead,
                                    BodyMarks marks = BodyMarks::bold_lines);

// The demonstration firm's letterhead block, headed by `title`.
std::vector<DocxParagraph> build_letterhead_head(std::string_view title);
// On the demonstration letterhead: a letter (the lines, "Yours faithfully,",
// then the signature block, which names the solicitor and the firm) or a document (the lines, then "Prepared
// by <firm> — {date}").
Result<std::string> build_demo_letter_docx(std::string_view title, const std::vector<std::string>& lines);
Result<std::string> build_letterhead_docx(std::string_view title, const std::vector<std::string>& lines);
// The same document on the firm's own letterhead (its name, address and
// contact line), headed by `title`, ending "Prepared by <firm> — {date}".
Result<std::string> build_letterhead_docx(std::string_view title, const std::vector<std::string>& lines,
                                          const DocLetterhead& firm);
// Whether `docx` is that document, made for the same `title` and `lines`, on a
// letterhead other than `firm`'s: another firm's name, address or contact
// line (the firm's details as they were), or the demonstration firm's. The
// same document on `firm`'s letterhead would then replace it. Anything else
// (the same letterhead, a document of other lines, a file of any other shape,
// bytes that are no Word file) is not.
bool letterhead_docx_outdated(std::string_view docx, std::string_view title, const std::vector<std::string>& lines,
                              const DocLetterhead& firm);
Result<std::string> build_house_style_shell_docx();

// The demonstration firm, as the letterhead shells print it.
inline constexpr std::string_view kDemoFirmName = "Kesterby & Partners Solicitors";

// A template a suggestion can be drawn from (the fields a suggestion copies).
struct CatalogTemplate {
    std::string id;
    std::string template_key;
    std::string title;
    std::string category;
};
struct SuggestionEntry {
    std::string template_id;
    std::string template_key;
    std::string title;
    std::string category;
    std::string reason;
    int32_t priority = 0;
};
// Appends one suggestion of `t` unless the list already suggests it: a
// template is suggested once, with the reason and priority it was first
// suggested for. Each tool's suggestion and template records have the six
// fields of `SuggestionEntry` and the four of `CatalogTemplate`.
template <class Entry, class Template>
void push_template_entry(std::vector<Entry>& list, const Template& t, std::string reason, int32_t priority) {
    for (const auto& e : list)
        if (e.template_id == t.id) return;
    list.push_back(Entry{t.id, t.template_key, t.title, t.category, std::move(reason), priority});
}

// Appends the first catalogue template with this key, once per template; a
// key no template has adds nothing.
template <class Entry, class Template>
void push_catalog_entry(std::vector<Entry>& list, const std::vector<Template>& catalog, std::string_view template_key,
                        std::string reason, int32_t priority) {
    for (const auto& t : catalog)
        if (t.template_key == template_key) return push_template_entry(list, t, std::move(reason), priority);
}

// Appends body paragraphs (before the section properties) to word/document.xml
// of a package. Used for the export footer of DOCX reports.
Result<std::string> append_docx_paragraphs(std::string_view docx, const std::vector<DocxParagraph>& paragraphs);

}  // namespace tb::docgen
