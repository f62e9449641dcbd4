/*
 * Wraps the qpdf calls the form fills share, turning qpdf's exceptions into error results when
 * loading and saving. A document is parsed by load, changed by the caller through its QPDF, then
 * written out whole by save. The text helpers are meant to be chained: win_ansi first, then
 * literal, so that escaping works on the bytes the font will print.
 */
#include "modules/official_forms/docgen/pdf_support.hpp"

#include <charconv>

// Must stand before the qpdf headers, which read it as they are included; at 4 they do without the
// old PointerHolder type and use std::shared_ptr.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

namespace tb::official_forms::pdf {

// Defined here because the header only forward-declares QPDF, and unique_ptr needs the complete
// type to destroy it.
Loaded::Loaded() = default;
Loaded::Loaded(Loaded&&) noexcept = default;
Loaded::~Loaded() = default;

Result<Loaded> load(std::string_view bytes) {
    Loaded l;
    // qpdf reads from this buffer without copying it, so the bytes are kept beside the parser, and
    // declared before it so that they are destroyed after it.
    l.bytes.assign(bytes.data(), bytes.size());
    try {
        l.q = std::make_unique<QPDF>();
        l.q->setSuppressWarnings(true);
        l.q->processMemoryFile("form.pdf", l.bytes.data(), l.bytes.size());
        // Walks the page tree now, so a file with a broken one can fail here instead of at a later
        // use.
        l.q->getAllPages();
    } catch (const std::exception& e) {
        return AppError::other(e.what());
    }
    return l;
}

bool loads(std::string_view bytes) { return load(bytes).ok(); }

Result<std::string> save(QPDF& q, const std::string& prefix, const char* force_version) {
    try {
        QPDFWriter w(q);
        w.setOutputMemory();
        if (force_version) w.forcePDFVersion(force_version);
        w.write();
        auto buf = w.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
    } catch (const std::exception& e) {
        return AppError::other(prefix + e.what());
    }
}

std::string win_ansi(std::string_view utf8) { return QUtil::utf8_to_win_ansi(std::string(utf8), '?'); }

std::string literal(std::string_view bytes) {
    std::string out = "(";
    for (char c : bytes) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '(': out += "\\("; break;
            case ')': out += "\\)"; break;
            // A PDF reader takes a raw carriage return inside a literal string as a line feed, so
            // line ends are escaped to keep the bytes exact.
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out.push_back(c);
        }
    }
    out += ")";
    return out;
}

QPDFObjectHandle standard_font(QPDF& q, bool bold) {
    auto font = QPDFObjectHandle::newDictionary();
    font.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    font.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
    font.replaceKey("/BaseFont", QPDFObjectHandle::newName(bold ? "/Helvetica-Bold" : "/Helvetica"));
    font.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
    // Made indirect so that several pages can refer to one font object; it belongs to `q` and
    // cannot be used directly in another document.
    return q.makeIndirectObject(font);
}

std::string number(float v) {
    char buf[32];
    // to_chars ignores the locale, so 8.5 never comes out with a decimal comma, and 32 bytes hold
    // the shortest form of any float.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace tb::official_forms::pdf
