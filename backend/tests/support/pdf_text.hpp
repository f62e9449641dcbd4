#pragma once
// The text of a PDF as its pages show it, read with qpdf: each font's
// /ToUnicode map turns the shown codes back into UTF-8. Runs on one baseline
// are joined by one space, and a new baseline starts a new line. Enough to
// check what a generated document prints, glyphs outside Latin-1 included.
// Words come out separated by one space however wide the gap was drawn.
#include <optional>
#include <string>
#include <vector>

namespace tbtest {

// One string per page.
std::vector<std::string> pdf_page_texts(const std::string& pdf);
// Every printed line of every page, in order; a line whose first run is set
// in a bold face is led by "**".
std::vector<std::string> pdf_lines_marking_bold(const std::string& pdf);
// All pages, joined by a line feed.
std::string pdf_text(const std::string& pdf);
// Base font names used on the pages ("ABCDEF+LiberationSans", ...).
std::vector<std::string> pdf_fonts(const std::string& pdf);
// The document's /Title as UTF-8; empty when it has none.
std::string pdf_title(const std::string& pdf);

// A word as poppler places it on its page: its box, in points from the top
// left. Its height follows the size it was printed at.
struct PlacedWord {
    std::string text;
    double x = 0, y = 0, x_max = 0, y_max = 0;
    double height() const { return y_max - y; }
};
// Every word of the PDF in reading order, read with `pdftotext -bbox`; none
// when that program is not installed.
std::optional<std::vector<PlacedWord>> placed_words(const std::string& pdf);

// XML text with its five named entities and numeric references decoded.
std::string xml_unescaped(const std::string& s);

}  // namespace tbtest
