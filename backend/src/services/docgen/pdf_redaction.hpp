#pragma once
// Redaction of a PDF that removes what it covers: the PDF module takes out of
// each page the glyphs, image pixels, annotations and form fields under the
// areas and paints the areas black (see pdf_module.hpp); a page whose content
// it cannot follow with certainty is then replaced by a picture of itself,
// drawn by poppler's pdftoppm with the black boxes burnt in. Nothing under an
// area survives anywhere in the result; when that cannot be made sure, the
// redaction fails and no document comes out.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "services/docgen/pdf_module.hpp"

namespace tb::docgen {

using pdf_module::PageBox;
using pdf_module::RedactArea;

// The redacted PDF. Errors (Other): the module's ("Redaction load failed:
// ...", "Redaction area N: ..."), and for a page that must be drawn as a
// picture "Page N cannot be redacted safely: ..." when pdftoppm is missing,
// fails or runs past its time.
Result<std::string> redact_pdf(std::string_view pdf, const std::vector<RedactArea>& areas);

// Every page's effective box and turn.
Result<std::vector<PageBox>> pdf_page_boxes(std::string_view pdf);

}  // namespace tb::docgen
