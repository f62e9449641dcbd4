/*
 * Walks the text once, copying each string whole so that brackets, commas and colons inside it
 * never touch the layout; the count of open containers sets the indent of each new line.
 */
#include "json/pretty.hpp"

namespace tb::json {

std::string pretty_text(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    int depth = 0;
    auto newline = [&] {
        out += '\n';
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        switch (c) {
            case '"': {
                // Copy the whole string, escapes included.
                std::size_t j = i + 1;
                while (j < s.size() && s[j] != '"') j += (s[j] == '\\') ? 2 : 1;
                out.append(s.substr(i, j + 1 - i));
                // Leaves i on the closing quote, which the loop's ++i then steps past.
                i = j;
                break;
            }
            case '{':
            case '[': {
                out += c;
                const char close = c == '{' ? '}' : ']';
                if (i + 1 < s.size() && s[i + 1] == close) {
                    out += close;
                    ++i;
                } else {
                    ++depth;
                    newline();
                }
                break;
            }
            case '}':
            case ']':
                // Drops before the line break, so the closer aligns with the line that opened it:
                // in {"a":[1]} the 1 stands at four spaces, its ] at two.
                --depth;
                newline();
                out += c;
                break;
            case ',':
                out += ',';
                newline();
                break;
            case ':': out += ": "; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace tb::json
