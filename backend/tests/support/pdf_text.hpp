#pragma once
// The text of a PDF as its pages show it, read with qpdf: each font's
// /ToUnicode map turns the shown codes back into UTF-8. Runs on one baseline
// are joined by one space, and a new baseline starts a new line. Enough to
// check what a generated document prints, glyphs outside Latin-1 included.
// Words come out separated by one space however wide the gap was drawn.
#include <string>
#include <vector>

namespace tbtest {

// One string per page.
std::vector<std::string> pdf_page_texts(const std::string& pdf);
// All pages, joined by a line feed.
std::string pdf_text(const std::string& pdf);
// Base font names used on the pages ("ABCDEF+LiberationSans", ...).
std::vector<std::string> pdf_fonts(const std::string& pdf);
// The document's /Title as UTF-8; empty when it has none.
std::string pdf_title(const std::string& pdf);

}  // namespace tbtest
