#include "base/text_fold.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>
#include <cwctype>

#include <locale.h>

#include "base/text_trim.hpp"
#include "base/utf8.hpp"

namespace tb::text {

namespace {

constexpr char32_t kCombiningDotAbove = 0x307;

locale_t unicode_ctype() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return loc;
}

char32_t lower_cp(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c < 0xC0) return c;
    if ((c >= 0xC0 && c <= 0xDE) && c != 0xD7) return c + 32;              // Latin-1 capitals
    if (c >= 0x100 && c <= 0x17F) {                                          // Latin Extended-A
        if (c == 0x178) return 0xFF;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;              // Greek capitals
    if (c >= 0x410 && c <= 0x42F) return c + 32;                            // Cyrillic capitals
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    // Every other capital as Unicode lowers it, where the system has the
    // tables: Romanian "Ș" and "Ț", accented Greek "Ά", Vietnamese "Ạ" and
    // the like would otherwise keep their capitals and compare unequal.
    if (c >= 0x180) {
        if (locale_t loc = unicode_ctype()) return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc));
    }
    return c;
}

}  // namespace

namespace {

char32_t upper_cp(char32_t c);

// A letter that has a case of its own: one that lower or upper casing changes.
bool is_cased(char32_t c) { return lower_cp(c) != c || upper_cp(c) != c; }

// The marks a word may carry between its letters without ending it: the
// apostrophes, the dots and colon inside a word, the soft hyphen, the
// spacing accents and the combining ones.
bool is_case_ignorable(char32_t c) {
    switch (c) {
        case U'\'': case U'.': case U':': case U'^': case U'`': case 0xA8: case 0xAD: case 0xAF: case 0xB4:
        case 0xB7: case 0xB8: case 0x2018: case 0x2019: case 0x2024: case 0x2027: case 0x384: case 0x385:
        case 0x387:
            return true;
        default:
            return c >= 0x300 && c <= 0x36F;
    }
}

}  // namespace

std::string lower_unicode(std::string_view s) {
    struct Unit {
        std::size_t at, len;
        char32_t cp;
        bool valid;
    };
    std::vector<Unit> units;
    for (std::size_t i = 0; i < s.size();) {
        const auto d = utf8::decode(s, i);
        const std::size_t len = d.valid ? d.len : 1;
        units.push_back({i, len, d.valid ? d.cp : 0, d.valid});
        i += len;
    }
    // A capital sigma that ends a word (a cased letter before it, none after
    // it, the word's marks passed over either way) lowers to the final "ς".
    auto cased = [&](std::size_t k) -> std::optional<bool> {  // none: a mark to pass over
        if (units[k].valid && is_case_ignorable(units[k].cp)) return std::nullopt;
        return units[k].valid && is_cased(units[k].cp);
    };
    auto cased_before = [&](std::size_t u) {
        for (std::size_t k = u; k > 0; --k)
            if (auto c = cased(k - 1)) return *c;
        return false;
    };
    auto cased_after = [&](std::size_t u) {
        for (std::size_t k = u + 1; k < units.size(); ++k)
            if (auto c = cased(k)) return *c;
        return false;
    };
    std::string out;
    out.reserve(s.size());
    for (std::size_t u = 0; u < units.size(); ++u) {
        const Unit& d = units[u];
        if (!d.valid) {
            out += s[d.at];  // a malformed byte is kept as it is
        } else if (d.cp == 0x130) {
            // The one capital whose lower case is two characters: "İ" is an
            // "i" that keeps its dot ("i" and the combining dot above), so it
            // never reads as the plain "i" of an "I".
            out += 'i';
            utf8::append(out, kCombiningDotAbove);
        } else if (d.cp == 0x3A3 && cased_before(u) && !cased_after(u)) {
            utf8::append(out, 0x3C2);
        } else {
            utf8::append(out, lower_cp(d.cp));
        }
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

// Numbers written as one sign, which the C library's classes leave out:
// superscripts, fractions, circled and parenthesised numbers and the
// counting signs of other scripts (every code point with a numeric value
// that is no decimal digit or letter), with the Roman and CJK numerals that
// stand among the signs the fallback below refuses.
constexpr std::pair<char32_t, char32_t> kNumberSigns[] = {
    {0xB2, 0xB3}, {0xB9, 0xB9}, {0xBC, 0xBE}, {0x9F4, 0x9F9}, {0xB72, 0xB77}, {0xBF0, 0xBF2}, {0xC78, 0xC7E},
    {0xD58, 0xD5E}, {0xD70, 0xD78}, {0xF2A, 0xF33}, {0x1369, 0x137C}, {0x17F0, 0x17F9}, {0x19DA, 0x19DA},
    {0x2070, 0x2070}, {0x2074, 0x2079}, {0x2080, 0x2089}, {0x2150, 0x2189}, {0x2460, 0x249B}, {0x24EA, 0x24FF},
    {0x2776, 0x2793}, {0x2CFD, 0x2CFD}, {0x3007, 0x3007}, {0x3021, 0x3029}, {0x3038, 0x303A}, {0x3192, 0x3195},
    {0x3220, 0x3229}, {0x3248, 0x324F}, {0x3251, 0x325F}, {0x3280, 0x3289}, {0x32B1, 0x32BF}, {0xA830, 0xA835},
    {0x10107, 0x10133}, {0x10175, 0x10178}, {0x1018A, 0x1018B}, {0x102E1, 0x102FB}, {0x10320, 0x10323},
    {0x10858, 0x1085F}, {0x10879, 0x1087F}, {0x108A7, 0x108AF}, {0x108FB, 0x108FF}, {0x10916, 0x1091B},
    {0x109BC, 0x109BD}, {0x109C0, 0x109CF}, {0x109D2, 0x109FF}, {0x10A40, 0x10A48}, {0x10A7D, 0x10A7E},
    {0x10A9D, 0x10A9F}, {0x10AEB, 0x10AEF}, {0x10B58, 0x10B5F}, {0x10B78, 0x10B7F}, {0x10BA9, 0x10BAF},
    {0x10CFA, 0x10CFF}, {0x10E60, 0x10E7E}, {0x10F1D, 0x10F26}, {0x10F51, 0x10F54}, {0x10FC5, 0x10FCB},
    {0x11052, 0x11065}, {0x111E1, 0x111F4}, {0x1173A, 0x1173B}, {0x118EA, 0x118F2}, {0x11C5A, 0x11C6C},
    {0x11FC0, 0x11FD4}, {0x16B5B, 0x16B61}, {0x16E80, 0x16E96}, {0x1D2E0, 0x1D2F3}, {0x1D360, 0x1D378},
    {0x1E8C7, 0x1E8CF}, {0x1EC71, 0x1ECAB}, {0x1ECAD, 0x1ECAF}, {0x1ECB1, 0x1ECB4}, {0x1ED01, 0x1ED2D},
    {0x1ED2F, 0x1ED3D}, {0x1F100, 0x1F10C}
};

bool is_number_sign(char32_t c) {
    const auto* end = std::end(kNumberSigns);
    const auto* it = std::upper_bound(std::begin(kNumberSigns), end, c,
                                      [](char32_t v, const std::pair<char32_t, char32_t>& r) { return v < r.first; });
    return it != std::begin(kNumberSigns) && c <= std::prev(it)->second;
}

}  // namespace

bool is_alphanumeric(char32_t c) {
    if (c < 0x80) return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    if (c == utf8::kReplacement) return false;
    if (is_number_sign(c)) return true;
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
        std::size_t rest = first.len;
        if (!first.valid) {
            out += lower[0];
        } else if (first.cp == U'i' && rest < lower.size() && utf8::decode(lower, rest).cp == kCombiningDotAbove) {
            utf8::append(out, 0x130);  // the dotted capital again: "İSTANBUL" is "İstanbul"
            rest += utf8::decode(lower, rest).len;
        } else {
            utf8::append(out, upper_cp(first.cp));
        }
        out.append(lower, rest, std::string::npos);
    }
    return out;
}

}  // namespace tb::text
