#pragma once
// Matter data written straight onto the pages of a PDF form that has no
// fields to fill (a flattened LR Form 17), and the choice between filling
// fields and stamping. Works on bytes; touches no file and no table.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.hpp"
#include "modules/official_forms/records/official_form.hpp"

namespace tb::official_forms {

// Where one merge field's value is drawn: page index from 0, the baseline's
// start in user-space units from the bottom left, the size in points.
struct PagePlacement {
    std::string key;
    unsigned page = 0;
    float x = 0;
    float y = 0;
    float size = 0;
};
// The LR Form 17's: the folio on its first page, the rest on its second.
extern const std::vector<PagePlacement> LR_17_PAGE_PLACEMENTS;

// Draws each placement that has a value, on top of its page, in Helvetica
// with the WinAnsi encoding, registered as the page's "F1" when it has none
// (under a name of the stamp's own when it has, so a page's existing fonts are
// never used to draw text they were not made for).
// Errors: Other ("PDF page is not a dictionary", "Resources not dict",
// "Font resources not dict", qpdf's own texts).
Result<std::string> stamp_matter_data_on_pages(std::string_view pdf, const std::vector<PagePlacement>& placements,
                                               const MergeFields& merge);

// LR Form 17: its fields filled when it has any, else the data stamped on its
// pages; an output that no longer reads answers the form unchanged. Any other
// short code answers the bytes unchanged.
Result<std::string> fill_official_pdf(std::string_view short_code, std::string_view pdf, const MergeFields& merge);

bool pdf_loads(std::string_view bytes);

}  // namespace tb::official_forms
