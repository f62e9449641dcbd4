/*
 * Builds one requisition as plain text by joining the finding's title, the search it belongs to,
 * its description and a suggested action, with a blank line between the parts.
 */
#include "modules/searches_due_diligence/engine/clipboard.hpp"

namespace tb::sdd {

std::string format_requisition_clipboard(const Finding& f, const std::optional<std::string>& search_title) {
    std::string out = "Requisition: " + f.title + "\n\nFollowing review of the ";
    if (search_title) out += *search_title + " (search: " + *search_title + ")";
    else out += "due diligence search";
    out += ", please confirm:\n\n" + f.description + "\n\nSuggested action: ";
    // Only an absent note is replaced by the standard request; an empty note counts as given.
    out += f.notes ? *f.notes : std::string("Please provide full details and copies of all relevant documentation.");
    return out;
}

}  // namespace tb::sdd
