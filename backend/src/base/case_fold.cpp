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

}  // namespace tb::text
