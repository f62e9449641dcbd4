#pragma once
// The plainest Word file: one A4 section with one-inch margins, a sequence of
// one-run paragraphs (bold where asked), no styles, tables, headers or
// footers; the word processor's defaults apply. The tools' plain reports and
// letters (stamp duty, closing statement, land registry builder) are made so.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace tb::docgen {

// The XML of one paragraph holding `text` (escaped; an empty text gives an
// empty line).
std::string docx_xml_escape(std::string_view text, bool bold);

// The Word file of these paragraphs (as docx_xml_escape makes them): exactly
// "[Content_Types].xml", "_rels/.rels" and "word/document.xml", in that order.
// Errors: the ZIP writer's.
Result<std::string> write_simple_docx(const std::vector<std::string>& paragraphs);

}  // namespace tb::docgen
