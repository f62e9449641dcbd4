#include "base/case_fold.hpp"

#include <glib.h>

#include "base/shared_library.hpp"
#include "base/utf8.hpp"

namespace tb::text {

namespace {

// glib is opened rather than linked: `tollbrae call` starts without it, and
// only a search meeting a letter beyond ASCII needs it (the window has it
// loaded already through GTK).
#define TB_GLIB_FOLD_FUNCTIONS(X) X(g_utf8_casefold) X(g_free)
TB_GLIB_FOLD_FUNCTIONS(TB_LIBRARY_POINTER)
TB_LIBRARY_OPENER(open_glib, "libglib-2.0.so.0", TB_GLIB_FOLD_FUNCTIONS)

std::string fold_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool all_ascii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// The plain letter of a fada's second UTF-8 byte (after 0xC3), or 0. The
// capitals are there for text the fold left alone (not well-formed UTF-8).
char fada_base(unsigned char second) {
    switch (second) {
        case 0x81: case 0xA1: return 'a';
        case 0x89: case 0xA9: return 'e';
        case 0x8D: case 0xAD: return 'i';
        case 0x93: case 0xB3: return 'o';
        case 0x9A: case 0xBA: return 'u';
        default: return 0;
    }
}

bool plain_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

}  // namespace

Result<std::string> fold_case(std::string_view s) {
    // glib reads its input as well-formed UTF-8 and nothing else, NUL
    // included; anything it cannot take is folded as ASCII.
    if (all_ascii(s) || !utf8::is_valid(s) || s.find('\0') != std::string_view::npos) return fold_ascii(s);
    TB_TRY_VOID(open_glib());
    gchar* folded = g_utf8_casefold(s.data(), static_cast<gssize>(s.size()));
    if (!folded) return fold_ascii(s);
    std::string out(folded);
    g_free(folded);
    return out;
}

Result<std::string> fold_for_name_order(std::string_view s) {
    TB_TRY(std::string folded, fold_case(s));
    std::string out;
    out.reserve(folded.size());
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto c = static_cast<unsigned char>(folded[i]);
        if (c == 0xC3 && i + 1 < folded.size()) {
            if (char base = fada_base(static_cast<unsigned char>(folded[i + 1]))) {
                out += base;
                ++i;
                continue;
            }
        }
        // U+0301, the combining acute, after a plain vowel.
        if (c == 0xCC && i + 1 < folded.size() && static_cast<unsigned char>(folded[i + 1]) == 0x81 && !out.empty() &&
            plain_vowel(out.back())) {
            ++i;
            continue;
        }
        out += folded[i];
    }
    return out;
}

}  // namespace tb::text
