#include "base/text_fold.hpp"

#include <cstdint>
#include <cwctype>

#include <locale.h>

#include "base/text_trim.hpp"
#include "base/utf8.hpp"

namespace tb::text {

namespace {

char32_t lower_cp(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c < 0xC0) return c;
    if ((c >= 0xC0 && c <= 0xDE) && c != 0xD7) return c + 32;              // Latin-1 capitals
    if (c >= 0x100 && c <= 0x17F) {                                          // Latin Extended-A
        if (c == 0x130) return U'i';
        if (c == 0x178) return 0xFF;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;              // Greek capitals
    if (c >= 0x410 && c <= 0x42F) return c + 32;                            // Cyrillic capitals
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

}  // namespace

std::string lower_unicode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto d = utf8::decode(s, i);
        if (d.valid) utf8::append(out, lower_cp(d.cp));
        else out += s[i];  // a malformed byte is kept as it is
        i += d.len;
    }
    return out;
}

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string trim_ascii_space(std::string_view s) {
    const char* ws = " \t\n\r\f\v";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(ws);
    return std::string(s.substr(b, e - b + 1));
}

namespace {

locale_t unicode_ctype() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return loc;
}

}  // namespace

bool is_alphanumeric(char32_t c) {
    if (c < 0x80) return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    if (c == utf8::kReplacement) return false;
    // Numbers written as one sign (superscripts, fractions, Roman and circled
    // numerals) are digits too, though the C library's classes leave them out.
    if (c == 0xB2 || c == 0xB3 || c == 0xB9 || (c >= 0xBC && c <= 0xBE) || c == 0x2070 ||
        (c >= 0x2074 && c <= 0x2079) || (c >= 0x2080 && c <= 0x2089) || (c >= 0x2150 && c <= 0x2189) || (c >= 0x2460 && c <= 0x249B) ||
        (c >= 0x24EA && c <= 0x24FF) || (c >= 0x2776 && c <= 0x2793))
        return true;
    if (locale_t loc = unicode_ctype()) return iswalnum_l(static_cast<wint_t>(c), loc) != 0;
    // Latin-1 signs, general punctuation, symbols and arrows, CJK punctuation.
    if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
    if ((c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE4F)) return false;
    // Variation selectors, and the pictographs and emoji of the upper plane.
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F000 && c <= 0x1FAFF)) return false;
    return true;
}

std::string replace_non_alphanumeric(std::string_view s, char with, std::size_t max_chars) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0, taken = 0;
    while (i < s.size() && taken < max_chars) {
        const std::size_t start = i;
        const char32_t c = utf8::next(s, i);
        if (is_alphanumeric(c)) out.append(s.substr(start, i - start));
        else out += with;
        ++taken;
    }
    return out;
}

namespace {

char32_t upper_cp(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 32 : c;
    if (locale_t loc = unicode_ctype()) return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc));
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;  // Latin-1 small letters
    return c;
}

}  // namespace

std::string title_case_words(std::string_view s) {
    std::string out;
    for (const auto& word : split_words(s)) {
        const std::string lower = lower_unicode(word);
        if (!out.empty()) out += ' ';
        const auto first = utf8::decode(lower, 0);
        if (first.valid) utf8::append(out, upper_cp(first.cp));
        else out += lower[0];
        out.append(lower, first.len, std::string::npos);
    }
    return out;
}

}  // namespace tb::text
