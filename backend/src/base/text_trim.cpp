/*
 * Trims and splits UTF-8 by decoding a character at a time and testing it against a fixed white
 * space set, so no locale is involved. The trimmed result is a view into the caller's text, which
 * must outlive it; the lists of words and names hold copies.
 */
#include "base/text_trim.hpp"

#include "base/utf8.hpp"

namespace tb::text {

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_space(std::string_view s) {
    std::size_t start = 0;
    while (start < s.size()) {
        const auto d = utf8::decode(s, start);
        if (!d.valid || !is_unicode_space(d.cp)) break;
        start += d.len;
    }
    // Forward to the end of the last character that is not white space.
    std::size_t end = start;
    // `end` moves only past characters that are not white space: for "a b " it stops at 3, keeping
    // the inner space.
    for (std::size_t i = start; i < s.size();) {
        const auto d = utf8::decode(s, i);
        i += d.len;
        if (!d.valid || !is_unicode_space(d.cp)) end = i;
    }
    return s.substr(start, end - start);
}

std::vector<std::string> split_words(std::string_view s) {
    std::vector<std::string> out;
    std::size_t start = 0, i = 0;
    while (i < s.size()) {
        const auto d = utf8::decode(s, i);
        if (d.valid && is_unicode_space(d.cp)) {
            // Leading or doubled white space leaves `i` equal to `start`, so no empty word is
            // added.
            if (i > start) out.emplace_back(s.substr(start, i - start));
            start = i + d.len;
        }
        i += d.len;
    }
    if (s.size() > start) out.emplace_back(s.substr(start));
    return out;
}

std::vector<std::string> named_texts(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts)
        if (!is_blank_text(t)) out.push_back(t);
    return out;
}

}  // namespace tb::text
