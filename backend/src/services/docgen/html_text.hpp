#pragma once
// Editor HTML as the plain text documents are laid out from, and the one
// mark that text keeps for emphasis: a line written "**Heading**" is a bold
// paragraph in the Word file, the PDF and the preview, printed without its
// asterisks.
#include <string>
#include <string_view>

namespace tb::docgen {

// Turns editor HTML into plain text. A <br> is a line break; a paragraph or
// other block (<p>, <div>, <li>, headings, ...) starts and ends a line, so
// "<p><br></p>" and "<br><br>" leave one empty line between paragraphs.
// Markup is dropped; entities (named basics, &nbsp; and numeric ones) are
// decoded exactly once, after the markup is gone, so "&amp;lt;" reads "&lt;".
// Lines are trimmed, runs of empty lines become one, and empty lines at
// either end go. A line that is bold as a whole (<strong> or <b>) comes out
// as "**line**"; bold inside a line is dropped.
std::string html_to_text(std::string_view html);

// The text with the blanks at the end of each line taken off (what an empty
// field at a line's end leaves once a draft read from HTML is filled).
std::string trim_line_ends(std::string_view text);

// When `line` is a bold line ("**text**" with text inside), strips the marks
// and answers true; otherwise leaves it and answers false.
bool take_bold_marks(std::string& line);

}  // namespace tb::docgen
