#pragma once
// Plain-text PDFs drawn with cairo: one-column A4 with 10 mm margins, text in
// the embedded Liberation Sans family so that Irish names, "€" and the like
// print. Characters the family lacks (such as "✓") are drawn from DejaVu Sans
// when that font can be found.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "services/docgen/docx_build.hpp"
#include "services/docgen/raster_image.hpp"

namespace tb::docgen {

struct PdfTable;
struct PdfImage;

// The embedded family a document prints in: Liberation Sans, or Liberation
// Serif where a document's layout is measured for Times (the two are
// metric-compatible, so Times layouts keep their line breaks).
enum class PdfTypeface { sans, serif };

// One element of the flow: a paragraph, or a table when `table` is set, or a
// picture when `image` is set. An empty text is a blank line of that size (a
// gap).
struct PdfParagraph {
    std::string text;
    double size_pt = 12;
    bool bold = false;
    bool italic = false;
    std::shared_ptr<const PdfTable> table;
    bool centred = false;
    std::shared_ptr<const PdfImage> image;
    // Set: this paragraph stays on one page with the one after it. A run of
    // such paragraphs and the paragraph that ends it (a block to sign, say)
    // starts on the next page when it does not fit on this one but would on
    // a fresh page. A table or a picture ends the run uncounted.
    bool keep_with_next = false;
};

// A picture drawn at the writer's image resolution of 300 dots per inch,
// scaled by `scale` alike across and down. PNG and JPEG pictures only. With
// `shrink_to_fit`, a picture wider than the margins allow or taller than the
// room left on its page is drawn smaller, its proportions kept, so that all
// of it is on that page; a smaller one keeps its size.
struct PdfImage {
    RasterImage picture;
    double scale = 1.0;
    bool centred = true;
    bool shrink_to_fit = false;
};

// A table: columns as wide as their integer weights' share of the width
// between the margins, each cell a paragraph wrapped in its column. A row
// starts on a new page when it does not fit on the current one. With `ruled`,
// thin lines go around and between all cells (a row broken across pages gets
// no closing line at the break) and the text keeps clear of them.
struct PdfTable {
    std::vector<int> weights;
    std::vector<std::vector<PdfParagraph>> rows;
    bool ruled = false;
};

// A document laid out top to bottom, breaking onto new pages as needed.
struct PdfReport {
    std::string title;  // document metadata
    std::vector<PdfParagraph> flow;
    // On all four sides of the A4 page. Any margin, none included, keeps every
    // line's letters on the page.
    double margin_mm = 10;
    // Baseline to baseline of a line at single spacing, in font sizes: 1.2 as
    // word processors set it; 1.0 puts the lines one font size apart.
    double single_line = 1.2;
    // Multiplies the height of every line (1.0: single spacing).
    double line_spacing = 1.0;
    // When set, the paragraphs drawn at the top of every page (numbered from
    // 1) inside the margins, before that page's share of the flow.
    std::function<std::vector<PdfParagraph>(int page)> page_header;
    PdfTypeface typeface = PdfTypeface::sans;
    // Set: the document is printed in its own family or not at all (see
    // load_required_pdf_font_family), never in the "Times" fallback.
    bool fonts_required = false;
};

// Marks flow elements [from, to) to be kept on one page with what follows
// each, so elements [from, to] stand together: see keep_with_next.
void keep_pdf_flow_together(PdfReport& report, std::size_t from, std::size_t to);
// The flow element that holds a table.
PdfParagraph pdf_table_element(PdfTable table);
// The flow element that holds a picture.
PdfParagraph pdf_image_element(PdfImage image);

// One A4 page whose text lines and boxes stand at given places, for forms.
// Positions are millimetres from the left and top edges; a text's baseline
// starts at its position. The family's regular and bold faces are used.
struct PdfPageOp {
    enum Kind { text, rect } kind = text;
    double x_mm = 0, y_mm = 0;
    double width_mm = 0, height_mm = 0;  // rect
    double size_pt = 12;                 // text
    bool bold = false;                   // text
    std::string content;                 // text
    double rgb[3] = {0, 0, 0};           // fill (text) or stroke (rect)
    double line_width_pt = 0.5;          // rect
    bool filled = false;                 // rect: filled with the colour, no outline
};
struct PdfPageLayout {
    std::string title;  // document metadata
    std::vector<PdfPageOp> ops;
};

// One line of black text on the page at (x, y); a line break in it prints as a space.
void pdf_push_styled_line(PdfPageLayout& page, double x_mm, double y_mm, double size_pt, std::string text, bool bold);
// A form field: its label (bold 8 pt) 4 mm above, a 10 mm high outlined box
// of the width whose top-left corner is at (x, y), and the value (regular
// 9 pt) inside it when not empty.
void pdf_push_labelled_box(PdfPageLayout& page, std::string label, std::string value, double x_mm, double y_mm,
                           double width_mm);

// Renders the page as a one-page PDF. Errors: Other with cairo's status text.
Result<std::string> render_pdf_page(const PdfPageLayout& page);
// Renders the pages, in order, as one PDF titled `title` (for forms whose
// content continues on further pages).
Result<std::string> render_pdf_pages(std::string_view title, const std::vector<PdfPageLayout>& pages);

// The loaded font family; opaque outside the writer.
struct PdfFontFamily;

// Where the family was found and how: for diagnostics and tests.
struct PdfFontInfo {
    std::filesystem::path directory;  // empty when the Times fallback is used
    bool embedded = false;            // false: the fontconfig "Times" fallback
    bool has_glyph_fallback = false;  // DejaVu Sans found for missing glyphs
};

// Loads the four faces "LiberationSans-Regular.ttf", "-Bold", "-Italic" and
// "-BoldItalic" from the first folder that holds all four, of, in order:
// $TOLLBRAE_FONT_DIR (a list of folders separated by ":", only these when
// set), the "fonts" folder next to the program, "./fonts", and Debian's
// fonts-liberation folder. A folder lacking a face, or holding one that does
// not load, is passed over whole. Without any the writer falls back to the
// "Times" family by name.
Result<std::shared_ptr<PdfFontFamily>> load_pdf_font_family();
// The same for a typeface: "LiberationSerif-*.ttf" for serif, in the same
// folders; without it the fallback is "Times" by name as well.
Result<std::shared_ptr<PdfFontFamily>> load_pdf_font_family(PdfTypeface typeface);
// The family for documents that must carry it, from the first folder that
// holds all four faces of: $TOLLBRAE_FONT_DIR's folders when set, else the
// "fonts" folder next to the program (where the program is installed with
// them, whatever folder it is started in), then "./fonts", then ".". With
// none, the error names the first face that failed in ".": "Failed to open
// font file ./LiberationSans-Regular.ttf" for a file that is not there.
Result<std::shared_ptr<PdfFontFamily>> load_required_pdf_font_family(PdfTypeface typeface);
PdfFontInfo pdf_font_info(const PdfFontFamily& family);

// Renders the flow as a PDF. Errors: Other with cairo's status text.
Result<std::string> render_pdf_report(const PdfReport& report);

// Firm name (14 pt bold), gap, title (12 pt bold), gap, one paragraph per
// body line (12 pt), two-line gap, disclaimer (italic, 10 pt unless a tool
// prints it smaller); each line is as high as its font size. With
// `fonts_required` the faces come from load_required_pdf_font_family (the
// loader's error when they cannot), else Times stands in for them.
Result<std::string> write_text_pdf(std::string_view title, std::string_view body, std::string_view firm_name,
                                   std::string_view disclaimer_text, double disclaimer_pt = 10,
                                   BodyMarks marks = BodyMarks::bold_lines, bool fonts_required = false);
Result<std::string> write_text_pdf(std::string_view title, std::string_view body, const DocLetterhead& letterhead,
                                   double disclaimer_pt = 10, BodyMarks marks = BodyMarks::bold_lines,
                                   bool fonts_required = false);

}  // namespace tb::docgen
