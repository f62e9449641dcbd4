#pragma once
// Redaction inside the PDF module: what lies under an area is taken out of
// the page, then the area is painted black. See redaction.cpp.
#include <string>
#include <string_view>
#include <vector>

#include "services/docgen/pdf_module.hpp"

namespace tb::pdf_module {

bool page_boxes(std::string_view pdf, std::vector<PageBox>* boxes, std::string* error);
bool redact(std::string_view pdf, const std::vector<RedactArea>& areas, std::string* out,
            std::vector<unsigned>* unsafe_pages, std::string* error);
bool replace_page_with_image(std::string_view pdf, unsigned page, const std::string& rgb, unsigned width,
                             unsigned height, std::string* out, std::string* error);

}  // namespace tb::pdf_module
