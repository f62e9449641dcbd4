#pragma once
// Reading a generated PDF back with qpdf: the text of each page, decoded
// through its fonts' ToUnicode maps (cairo embeds subset fonts whose codes
// are glyph numbers), and the document's title. Separate text runs (words,
// lines) come out separated by one space, so tests can look for phrases.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tbtest {

namespace pdf_text_detail {

inline void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

inline std::uint32_t hex_value(const std::string& hex) {
    return static_cast<std::uint32_t>(std::stoul(hex.empty() ? "0" : hex, nullptr, 16));
}

// UTF-16BE hex digits as UTF-8.
inline std::string utf16_hex_to_utf8(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 4 <= hex.size(); i += 4) {
        std::uint32_t u = hex_value(hex.substr(i, 4));
        if (u >= 0xD800 && u < 0xDC00 && i + 8 <= hex.size()) {
            std::uint32_t lo = hex_value(hex.substr(i + 4, 4));
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            i += 4;
        }
        append_utf8(out, u);
    }
    return out;
}

struct CMap {
    std::size_t code_bytes = 1;
    std::map<std::uint32_t, std::string> map;
};

// The tokens of a CMap: <hex>, [ and ] and bare words.
inline std::vector<std::string> cmap_tokens(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        char c = s[i];
        if (c == '<') {
            auto e = s.find('>', i);
            out.push_back(s.substr(i, e - i + 1));
            i = e + 1;
        } else if (c == '[' || c == ']') {
            out.emplace_back(1, c);
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else {
            std::size_t b = i;
            while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])) && s[i] != '<' && s[i] != '[' &&
                   s[i] != ']')
                ++i;
            out.push_back(s.substr(b, i - b));
        }
    }
    return out;
}

inline std::string unhex(const std::string& tok) { return tok.size() >= 2 ? tok.substr(1, tok.size() - 2) : ""; }

inline CMap parse_cmap(const std::string& text) {
    CMap m;
    auto t = cmap_tokens(text);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == "begincodespacerange" && i + 1 < t.size()) {
            m.code_bytes = std::max<std::size_t>(1, unhex(t[i + 1]).size() / 2);
        } else if (t[i] == "beginbfchar") {
            for (++i; i + 1 < t.size() && t[i] != "endbfchar"; i += 2)
                m.map[hex_value(unhex(t[i]))] = utf16_hex_to_utf8(unhex(t[i + 1]));
        } else if (t[i] == "beginbfrange") {
            for (++i; i + 2 < t.size() && t[i] != "endbfrange";) {
                std::uint32_t lo = hex_value(unhex(t[i])), hi = hex_value(unhex(t[i + 1]));
                if (t[i + 2] == "[") {
                    std::size_t k = i + 3;
                    for (std::uint32_t c = lo; c <= hi && t[k] != "]"; ++c, ++k) m.map[c] = utf16_hex_to_utf8(unhex(t[k]));
                    while (t[k] != "]") ++k;
                    i = k + 1;
                } else {
                    std::string base = unhex(t[i + 2]);
                    std::uint32_t first = hex_value(base.substr(base.size() - 4));
                    std::string prefix = base.substr(0, base.size() - 4);
                    for (std::uint32_t c = lo; c <= hi; ++c) {
                        char last[8];
                        std::snprintf(last, sizeof last, "%04X", first + (c - lo));
                        m.map[c] = utf16_hex_to_utf8(prefix + last);
                    }
                    i += 3;
                }
            }
        }
    }
    return m;
}

class TextCollector : public QPDFObjectHandle::ParserCallbacks {
public:
    TextCollector(std::map<std::string, CMap> fonts) : fonts_(std::move(fonts)) {}
    std::string text;

    void handleObject(QPDFObjectHandle obj) override {
        if (!obj.isOperator()) {
            operands_.push_back(obj);
            return;
        }
        const std::string op = obj.getOperatorValue();
        if (op == "Tf" && !operands_.empty() && operands_[0].isName()) {
            font_ = operands_[0].getName();
        } else if ((op == "Tj" || op == "'" || op == "\"") && !operands_.empty()) {
            text += ' ';
            text += decode(operands_.back().getStringValue());
        } else if (op == "TJ" && !operands_.empty() && operands_[0].isArray()) {
            text += ' ';
            for (auto& item : operands_[0].getArrayAsVector()) {
                if (item.isString()) text += decode(item.getStringValue());
                else if (item.isNumber() && item.getNumericValue() < -200) text += ' ';
            }
        } else if (op == "Td" || op == "TD" || op == "Tm" || op == "T*" || op == "ET") {
            text += ' ';
        }
        operands_.clear();
    }
    void handleEOF() override {}

private:
    std::string decode(const std::string& bytes) const {
        auto f = fonts_.find(font_);
        if (f == fonts_.end()) return bytes;
        const CMap& m = f->second;
        std::string out;
        for (std::size_t i = 0; i + m.code_bytes <= bytes.size(); i += m.code_bytes) {
            std::uint32_t code = 0;
            for (std::size_t k = 0; k < m.code_bytes; ++k) code = (code << 8) | static_cast<unsigned char>(bytes[i + k]);
            auto it = m.map.find(code);
            if (it != m.map.end()) out += it->second;
        }
        return out;
    }

    std::map<std::string, CMap> fonts_;
    std::vector<QPDFObjectHandle> operands_;
    std::string font_;
};

inline std::string squeeze_spaces(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace pdf_text_detail

// The text of each page, words separated by single spaces.
inline std::vector<std::string> pdf_page_texts(const std::string& pdf) {
    using namespace pdf_text_detail;
    QPDF q;
    q.processMemoryFile("read-back.pdf", pdf.data(), pdf.size());
    std::vector<std::string> pages;
    for (auto& page : QPDFPageDocumentHelper(q).getAllPages()) {
        std::map<std::string, CMap> fonts;
        auto res = page.getAttribute("/Resources", false);
        auto dict = res.isDictionary() ? res.getKey("/Font") : QPDFObjectHandle::newNull();
        if (dict.isDictionary())
            for (auto& key : dict.getKeys()) {
                auto tu = dict.getKey(key).getKey("/ToUnicode");
                if (!tu.isStream()) continue;
                auto data = tu.getStreamData();
                fonts[key] = parse_cmap(std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
            }
        TextCollector collector(std::move(fonts));
        page.parseContents(&collector);
        pages.push_back(squeeze_spaces(collector.text));
    }
    return pages;
}

// All pages' text joined by one space.
inline std::string pdf_text(const std::string& pdf) {
    std::string out;
    for (auto& p : pdf_page_texts(pdf)) out += (out.empty() ? "" : " ") + p;
    return out;
}

// The document's /Title, as UTF-8.
inline std::string pdf_title(const std::string& pdf) {
    QPDF q;
    q.processMemoryFile("read-back.pdf", pdf.data(), pdf.size());
    auto info = q.getTrailer().getKey("/Info");
    if (!info.isDictionary() || !info.getKey("/Title").isString()) return "";
    return info.getKey("/Title").getUTF8Value();
}

}  // namespace tbtest
