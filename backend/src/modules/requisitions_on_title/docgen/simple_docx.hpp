#pragma once
// The smallest Word file a word processor opens: three parts, no styles, no
// fonts, one paragraph of one run per text. The requisitions tool's Word
// documents are plain lists of paragraphs built here.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"

namespace tb::rot {

// "<w:p><w:r>[<w:rPr><w:b/></w:rPr>]<w:t xml:space="preserve">text</w:t></w:r></w:p>",
// the text XML-escaped.
std::string docx_paragraph_xml(std::string_view text, bool bold);

// "[Content_Types].xml", "_rels/.rels" and "word/document.xml", in that
// order; A4 portrait with one-inch margins. An empty list gives an empty body.
Result<std::string> write_simple_docx(const std::vector<std::string>& paragraph_xml);

// The fixed parts, as written.
extern const std::string_view kSimpleDocxContentTypes;
extern const std::string_view kSimpleDocxRels;

}  // namespace tb::rot
