#pragma once
// Escaping of text for the markup languages the documents are written in.
// Control characters (text::is_control_char) are dropped by every escape:
// XML admits none of them.
#include <string>
#include <string_view>

namespace tb::docgen {

// & < > " ' as entities: safe in XML character data and in attribute values.
std::string xml_escape(std::string_view text);
// & < > " as entities, the apostrophe written as typed ("O'Brien"): HTML
// text and double-quoted attribute values of the tools' preview pages.
std::string html_escape(std::string_view text);
// & < > only (quotation marks kept): the text of the preview page.
std::string escape_html_text(std::string_view text);

// The firm's name as the heading of a tool's preview page, escaped as
// html_escape does; empty when the firm has no name yet (nothing or blanks),
// as an empty heading is announced by a screen reader with nothing in it.
std::string firm_heading_html(std::string_view firm_name);

}  // namespace tb::docgen
