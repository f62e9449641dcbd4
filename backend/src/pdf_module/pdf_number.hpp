// How every number we write into a PDF (content streams, arrays) is spelled.
// Header only: the PDF module and the tests both use it without linking
// each other.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace tb::pdf_module {

// The shortest plain decimal that reads back as the same 32-bit float
// ("9", "8.5", "0.00001", "100000"). A PDF number has no exponent: the
// shortest form would be "1e+05" or "1e-05", which a reader takes for a
// stray word and so cannot draw the page. Minus zero is written "0"; a value
// that is not finite has no PDF spelling and is written "0" too (callers
// check their input before it gets here).
inline std::string pdf_number(float v) {
    if (!std::isfinite(v) || v == 0) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

}  // namespace tb::pdf_module
