/*
 * Escapes plain text for XML and HTML in one shared pass; the three public escapes differ only in
 * how they treat quotation marks and apostrophes, and the page heading is built on html_escape.
 */
#include "services/docgen/escape.hpp"

#include "base/text_checks.hpp"
#include "base/text_trim.hpp"

namespace tb::docgen {

namespace {
std::string escape_with(std::string_view text, bool quotes, const char* apos) {
    // A null `apos` keeps the apostrophe as typed. The value is read only when `quotes` is set, so
    // the empty string from escape_html_text is never written.
    const bool keep_apos = apos == nullptr;
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
            // Existing entities are not recognised: "&lt;" comes out as "&amp;lt;", so text must
            // be escaped once only.
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"':
                if (quotes) out += "&quot;";
                else out.push_back(c);
                break;
            case '\'':
                if (quotes && !keep_apos) out += apos;
                else out.push_back(c);
                break;
            default:
                // Illegal in XML, meaningless in HTML: dropped.
                if (!text::is_control_char(c)) out.push_back(c);
        }
    }
    return out;
}
}  // namespace

std::string xml_escape(std::string_view text) { return escape_with(text, true, "&apos;"); }
std::string html_escape(std::string_view text) { return escape_with(text, true, nullptr); }
std::string escape_html_text(std::string_view text) { return escape_with(text, false, ""); }

std::string firm_heading_html(std::string_view firm_name) {
    if (text::is_blank_text(firm_name)) return {};
    return "<h1>" + html_escape(firm_name) + "</h1>";
}

}  // namespace tb::docgen
