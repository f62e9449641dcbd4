#include "base/text_trim.hpp"

#include "base/utf8.hpp"

namespace tb::text {

namespace {
// The Unicode White_Space code points.
bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
}  // namespace

std::string_view trim_unicode_space(std::string_view s) {
    std::size_t start = 0;
    while (start < s.size()) {
        const auto d = utf8::decode(s, start);
        if (!d.valid || !is_unicode_space(d.cp)) break;
        start += d.len;
    }
    // Forward to the end of the last character that is not white space.
    std::size_t end = start;
    for (std::size_t i = start; i < s.size();) {
        const auto d = utf8::decode(s, i);
        i += d.len;
        if (!d.valid || !is_unicode_space(d.cp)) end = i;
    }
    return s.substr(start, end - start);
}

}  // namespace tb::text
