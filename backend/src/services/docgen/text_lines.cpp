/*
 * Cuts a text into lines in one pass, copying each piece out.
 */
#include "services/docgen/text_lines.hpp"

namespace tb::docgen {

std::vector<std::string> split_body_lines(std::string_view body) {
    std::vector<std::string> lines;
    if (body.empty()) return lines;
    size_t start = 0;
    while (start < body.size()) {
        size_t e = body.find_first_of("\r\n", start);
        lines.emplace_back(body.substr(start, (e == std::string_view::npos ? body.size() : e) - start));
        if (e == std::string_view::npos) break;
        // A CR LF pair counts once: in "a\r\nb" e moves from 1 to 2 and the next line starts at 3.
        if (body[e] == '\r' && e + 1 < body.size() && body[e + 1] == '\n') ++e;
        start = e + 1;
    }
    return lines;
}

}  // namespace tb::docgen
