#pragma once
// What the form fills need of qpdf: a parsed PDF that owns its bytes, saving
// a whole file, and text a standard font prints as written. Text goes into
// pages through Helvetica with the WinAnsi encoding, so that "Seán Ó Briain",
// "€" and the other characters of Irish and Western European names print as
// they are; a character outside that set prints as "?".
#include <memory>
#include <string>
#include <string_view>

#include "base/error.hpp"

class QPDF;
class QPDFObjectHandle;

namespace tb::official_forms::pdf {

// A PDF parsed from bytes it keeps. Errors: Other with qpdf's own text.
struct Loaded {
    std::string bytes;
    std::unique_ptr<QPDF> q;
    Loaded();
    Loaded(Loaded&&) noexcept;
    ~Loaded();
};
Result<Loaded> load(std::string_view bytes);
// Whether qpdf reads the bytes as a PDF.
bool loads(std::string_view bytes);
// The whole document as one file (no incremental section). Errors: Other
// with qpdf's text after `prefix`.
Result<std::string> save(QPDF& q, const std::string& prefix = "", const char* force_version = nullptr);

// UTF-8 text as WinAnsi bytes ("?" for what the encoding lacks).
std::string win_ansi(std::string_view utf8);
// Bytes as a PDF literal string, brackets and backslashes escaped.
std::string literal(std::string_view bytes);
// A new indirect Type1 font dictionary: Helvetica (or Helvetica-Bold) with
// the WinAnsi encoding.
QPDFObjectHandle standard_font(QPDF& q, bool bold = false);
// Shortest decimal text that reads back as the same 32-bit float ("9", "8.5").
std::string number(float v);

}  // namespace tb::official_forms::pdf
