#pragma once
// What the program does with qpdf (reading, joining, filling and stamping
// PDFs) lives in a module of its own, "tollbrae-pdf.so" beside the program,
// opened by the first command that needs it. Every library the program names
// is loaded at each of its starts, `tollbrae call` reading one matter
// included, and qpdf brings gnutls and ten more libraries with it.
//
// The module answers through the table below; nothing of qpdf crosses it.
// It is built with the program, by the same compiler, so the table passes
// standard library types. Every function catches what qpdf throws: a failure
// is `false` with the whole error text in `error`.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace tb::pdf_module {

// Changes with any change to the table.
inline constexpr int kTableVersion = 3;

// The module's file name, and the function that hands out its table.
inline constexpr const char* kFileName = "tollbrae-pdf.so";
inline constexpr const char* kEntryPoint = "tollbrae_pdf_module_table";

// One value drawn on top of a page: page index from 0, the baseline's start
// in user-space units from the bottom left, the size in points.
struct Placement {
    std::string text;
    unsigned page = 0;
    float x = 0;
    float y = 0;
    float size = 0;
};

// One line of a page of text, `gap_before` points below the line before it.
struct TextLine {
    std::string text;
    bool bold = false;
    float size = 10;
    float gap_before = 0;
};

// A page as it is shown: its effective box in default user space (the
// CropBox, else the MediaBox, either inherited from the page tree) and its
// turn (/Rotate, one of 0, 90, 180, 270, clockwise).
struct PageBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int rotate = 0;
};

// One area to redact: page index from 0; the lower-left corner and the size
// as fractions (0 to 1) of the page as it is shown (its effective box, turned
// by /Rotate), from the lower-left corner of the shown page.
struct RedactArea {
    unsigned page = 0;
    double x = 0, y = 0, w = 0, h = 0;
};

struct Table {
    int version;
    // Whether the bytes read as a PDF.
    bool (*loads)(std::string_view pdf);
    // "Merge load failed: ..." / "Read page failed: ...".
    bool (*page_count)(std::string_view pdf, int* pages, std::string* error);
    // The strings the text operators of each page draw, a space after each
    // operator's text and a line break after each page (not yet cleaned).
    // "PDF read failed: ..." / "PDF text extraction failed: ...".
    bool (*page_text)(std::string_view pdf, std::string* text, std::string* error);

    // A PDF held while the pages of others are appended to it (a handle of
    // the module's, given back with `document_free`). The first document
    // keeps its catalogue.
    void* (*document_empty)(std::string* error);
    void* (*document_load)(std::string_view pdf, std::string* error);
    void (*document_free)(void* document);
    int (*document_page_count)(void* document);
    // Every page of `pdf`, in order; on failure the document is as it was.
    bool (*document_append)(void* document, std::string_view pdf, std::string* error);
    // With `streams_as_stored` every stream is written as it is held, none
    // compressed or decoded on the way; otherwise the writer compresses them.
    bool (*document_save)(void* document, bool streams_as_stored, std::string* out, std::string* error);

    // Whether any dictionary carries both "T" and "FT".
    bool (*has_form_fields)(std::string_view pdf);
    // Sets the fields named in `values` (by partial name), drawing text in
    // Helvetica with the WinAnsi encoding; `applied` lists the names set, in
    // order. With none set the answer is true, `applied` empty and `out` untouched.
    bool (*fill_form_fields)(std::string_view pdf, const std::map<std::string, std::string>& values, std::string* out,
                             std::vector<std::string>* applied, std::string* error);
    // Draws each placement on top of its page (pages it does not have are
    // passed over), in Helvetica with the WinAnsi encoding.
    bool (*stamp_pages)(std::string_view pdf, const std::vector<Placement>& placements, std::string* out,
                        std::string* error);
    // One A4 page (PDF 1.5) of lines from the top, Helvetica and
    // Helvetica-Bold, until the bottom margin.
    bool (*text_page)(const std::vector<TextLine>& lines, std::string* out, std::string* error);

    // Every page's effective box and turn, in page order. "PDF load failed: ...".
    bool (*page_boxes)(std::string_view pdf, std::vector<PageBox>* boxes, std::string* error);
    // Takes out of each page what lies under its areas (the glyphs of text
    // drawn there, the pixels of images under them, images and marks it
    // cannot cut, annotations and form fields over them, the page's thumbnail,
    // the document's structure tree and marked-content texts), then paints
    // each area black over the page's content (kept in q ... Q). A page whose
    // content it cannot read with certainty (glyph codes of an unknown length,
    // vertical writing, content that does not parse) is listed in
    // `unsafe_pages` and must be replaced whole by the caller (see
    // `replace_page_with_image`); its boxes are painted all the same. An area
    // on a page the document lacks, of no size, or not within 0 to 1 is an
    // error: "Redaction area N: ...".
    bool (*redact)(std::string_view pdf, const std::vector<RedactArea>& areas, std::string* out,
                   std::vector<unsigned>* unsafe_pages, std::string* error);
    // Replaces the page with one picture of it: `rgb` holds `height` rows of
    // `width` 8-bit RGB pixels of the page as shown, top row first; the page
    // keeps its shown size, loses its turn, its annotations and everything
    // it drew.
    bool (*replace_page_with_image)(std::string_view pdf, unsigned page, const std::string& rgb, unsigned width,
                                    unsigned height, std::string* out, std::string* error);
};

// The module's table, the module opened on first use. Errors: Other
// "cannot load tollbrae-pdf.so: ..." when it is missing or does not match.
Result<const Table*> table();

}  // namespace tb::pdf_module
