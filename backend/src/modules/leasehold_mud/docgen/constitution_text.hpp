#pragma once
// The text of an uploaded constitution (DOCX, PDF or plain text) and the kind
// of file it came from, told by the file name's ending.
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "modules/leasehold_mud/records/enums.hpp"

namespace tb::leasehold {

struct ConstitutionText {
    std::string text;
    ConstitutionSourceType source_type = ConstitutionSourceType::plain_text;
};

Result<ConstitutionText> extract_constitution_text(std::string_view bytes, std::string_view file_name);

// The text a PDF's pages show, in page order: the strings its text operators
// draw, one line per page. Errors carry the PDF reader's message.
Result<std::string> extract_pdf_text(std::string_view bytes);

}  // namespace tb::leasehold
