/*
 * Cuts UTF-8 text into characters and builds trimming, truncation and word splitting on that one
 * cut. char_len alone decides where a character ends, so malformed bytes are treated alike
 * throughout.
 */
#include "modules/official_forms/engine/utf8_text.hpp"

namespace tb::official_forms {

namespace {

std::size_t char_len(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 0xC3 shifted right by five is 6, so two
    // bytes. A stray continuation byte counts as one.
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is taken byte by byte, which keeps reads in range.
    // The result is at least 1, so callers' loops always advance.
    if (i + len > s.size()) return 1;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return 1;
    return len;
}

// The white-space characters of Unicode, as UTF-8.
bool is_space_char(std::string_view c) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    if (c.size() == 1) return c[0] == ' ' || (c[0] >= '\t' && c[0] <= '\r');
    static constexpr std::string_view kSpaces[] = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
        "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
        "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
        "\xE3\x80\x80"};
    for (auto sp : kSpaces)
        if (c == sp) return true;
    return false;
}

}  // namespace

// The pieces are views into `s`, whose bytes must outlive them.
std::vector<std::string_view> utf8_chars(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = char_len(s, i);
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

std::string first_chars(std::string_view s, std::size_t n) {
    std::string out;
    std::size_t k = 0;
    for (auto c : utf8_chars(s)) {
        // Compared before appending, so an `n` of zero gives an empty text.
        if (k++ == n) break;
        out += c;
    }
    return out;
}

std::string trim_unicode(std::string_view s) {
    auto chars = utf8_chars(s);
    // Text made only of white space brings both ends together and gives an empty result.
    std::size_t a = 0, b = chars.size();
    while (a < b && is_space_char(chars[a])) ++a;
    while (b > a && is_space_char(chars[b - 1])) --b;
    std::string out;
    for (std::size_t i = a; i < b; ++i) out += chars[i];
    return out;
}

std::vector<std::string> words_of(std::string_view s) {
    std::vector<std::string> out;
    std::string cur;
    for (auto c : utf8_chars(s)) {
        if (is_space_char(c)) {
            if (!cur.empty()) out.push_back(std::move(cur));
            // A moved-from string has no guaranteed content, so it is cleared before the next
            // word.
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last word has no white space after it to close it.
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

}  // namespace tb::official_forms
