/*
 * Reads finished PDFs back for comparison. Text is taken by walking each page's content operators,
 * turning glyph codes into characters through the fonts' ToUnicode maps, and breaking lines where
 * the vertical position changes; the plain and the bold-marking readers share that path. Fonts and
 * title are read straight from the document's objects. Word positions come from another route, the
 * pdftotext program, whose marked-up output is matched and unescaped.
 */
#include "support/pdf_text.hpp"

// Has to stand before the qpdf headers, which read it as they are included.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include "support/temp_dir.hpp"

namespace tbtest {

namespace {

// An empty token counts as 0; text that does not start with a hex number makes std::stoul throw.
unsigned long hex_value(const std::string& h) { return h.empty() ? 0 : std::stoul(h, nullptr, 16); }

// UTF-16BE hex digits to UTF-8, through the JSON reader's \u escapes (which
// join surrogate pairs); "?" for anything that does not decode.
std::string utf16_hex(const std::string& h) {
    std::string escaped = "\"";
    for (std::size_t i = 0; i + 4 <= h.size(); i += 4) escaped += "\\u" + h.substr(i, 4);
    escaped += "\"";
    // With exceptions off, a failed parse gives a discarded value, which is not a string.
    auto v = nlohmann::json::parse(escaped, nullptr, false);
    return v.is_string() ? v.get<std::string>() : "?";
}

// How to read the strings shown in one font: how many bytes make a code, and the text each code
// stands for.
struct FontMap {
    int code_bytes = 1;
    bool bold = false;  // its base font names a bold face
    std::map<unsigned long, std::string> to_text;
};

// The hex tokens <...>, brackets and words of a CMap, in order.
std::vector<std::string> cmap_tokens(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        char c = s[i];
        // The opening bracket stays on the token and the closing one goes, so "<0041>" is kept as
        // "<0041". That tells hex from words, and readers strip it with substr(1).
        if (c == '<') {
            std::size_t e = s.find('>', i);
            if (e == std::string::npos) break;
            out.push_back("<" + s.substr(i + 1, e - i - 1));
            i = e + 1;
        } else if (c == '[' || c == ']') {
            out.emplace_back(1, c);
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else {
            std::size_t e = i;
            // A word also ends at a bracket, so "beginbfchar<01>" gives two tokens. The first
            // character is never a separator, so the scan always moves on.
            while (e < s.size() && !std::isspace(static_cast<unsigned char>(s[e])) && s[e] != '<' && s[e] != '[' &&
                   s[e] != ']')
                ++e;
            out.push_back(s.substr(i, e - i));
            i = e;
        }
    }
    return out;
}

FontMap read_font(QPDFObjectHandle font) {
    FontMap f;
    if (font.getKey("/BaseFont").isName()) f.bold = font.getKey("/BaseFont").getName().find("Bold") != std::string::npos;
    // Composite fonts are taken as two-byte until a codespace range says otherwise.
    if (font.getKey("/Subtype").isName() && font.getKey("/Subtype").getName() == "/Type0") f.code_bytes = 2;
    auto tu = font.getKey("/ToUnicode");
    // Without a ToUnicode map the table stays empty, and each code of this font is shown as "?".
    if (!tu.isStream()) return f;
    auto buf = tu.getStreamData(qpdf_dl_generalized);
    const std::string s(reinterpret_cast<const char*>(buf->getBuffer()), buf->getSize());
    auto t = cmap_tokens(s);
    for (std::size_t i = 0; i < t.size(); ++i) {
        // The first bound of the range sets the width: "<0000" has four digits after its bracket,
        // hence two bytes.
        if (t[i] == "begincodespacerange" && i + 1 < t.size() && t[i + 1].size() > 1)
            f.code_bytes = static_cast<int>((t[i + 1].size() - 1) / 2);
        if (t[i] == "beginbfchar") {
            // Entries are pairs of code and text, so the index moves by two until the end word or
            // the last whole pair.
            for (++i; i + 1 < t.size() && t[i] != "endbfchar"; i += 2)
                f.to_text[hex_value(t[i].substr(1))] = utf16_hex(t[i + 1].substr(1));
        } else if (t[i] == "beginbfrange") {
            for (++i; i + 2 < t.size() && t[i] != "endbfrange";) {
                unsigned long lo = hex_value(t[i].substr(1)), hi = hex_value(t[i + 1].substr(1));
                // A range gives either a list, with one text for each code, or a single text that
                // counts up with the code.
                if (t[i + 2] == "[") {
                    std::size_t k = i + 3;
                    for (unsigned long code = lo; code <= hi && k < t.size() && t[k] != "]"; ++code, ++k)
                        f.to_text[code] = utf16_hex(t[k].substr(1));
                    while (k < t.size() && t[k] != "]") ++k;
                    // Goes past the closing bracket even when the list is longer than the range,
                    // so that the next entry starts at its low code.
                    i = k + 1;
                } else {
                    std::string dst = t[i + 2].substr(1);
                    // Only the last four digits count up; the rest is a fixed prefix. For
                    // <D83DDE00> the second code gets D83D and DE01, a whole surrogate pair.
                    unsigned long base = hex_value(dst.substr(dst.size() >= 4 ? dst.size() - 4 : 0));
                    std::string prefix = dst.size() >= 4 ? dst.substr(0, dst.size() - 4) : "";
                    for (unsigned long code = lo; code <= hi; ++code) {
                        char hex[8];
                        // Padded to four digits because utf16_hex reads groups of four: 41 becomes
                        // "0041".
                        std::snprintf(hex, sizeof hex, "%04lX", base + (code - lo));
                        f.to_text[code] = utf16_hex(prefix + hex);
                    }
                    i += 3;
                }
            }
        }
    }
    return f;
}

// Follows the text operators of one page. qpdf hands over operands before their operator, so they
// are gathered until an operator arrives, used, and cleared even when that operator is ignored.
// Only the vertical position is tracked.
class TextCollector : public QPDFObjectHandle::ParserCallbacks {
public:
    TextCollector(std::map<std::string, FontMap> fonts, bool mark_bold = false)
        : fonts_(std::move(fonts)), mark_bold_(mark_bold) {}
    std::string text;

    void handleObject(QPDFObjectHandle obj) override {
        if (!obj.isOperator()) {
            operands_.push_back(obj);
            return;
        }
        const std::string op = obj.getOperatorValue();
        if (op == "Tf" && !operands_.empty() && operands_[0].isName()) {
            // The name keeps its slash, as in "/F1", and so matches the keys of the font
            // dictionary.
            font_ = operands_[0].getName();
        } else if (op == "Tm" && operands_.size() == 6) {
            // The sixth number of the text matrix is the vertical position, taken as absolute; Td
            // below adds to the last one.
            move_to(operands_[5].getNumericValue(), true);
        } else if ((op == "Td" || op == "TD") && operands_.size() == 2) {
            move_to(line_y_ + operands_[1].getNumericValue(), true);
        } else if (op == "T*") {
            // The leading is not tracked. A drop of 1 is enough to be seen as a new line.
            move_to(line_y_ - 1, true);
        } else if (op == "Tj" && !operands_.empty()) {
            show(operands_[0]);
        } else if (op == "TJ" && !operands_.empty() && operands_[0].isArray()) {
            // A shift to the right wider than a fifth of the font size is the
            // gap between two words: the writer draws no space glyphs.
            for (auto& item : operands_[0].aitems()) {
                // These numbers are thousandths of the font size and are subtracted from the
                // position, so -250 opens a gap while -80 is only kerning.
                if (item.isString()) show(item);
                else if (item.isNumber() && item.getNumericValue() < -200) gap();
            }
        } else if ((op == "'" || op == "\"") && !operands_.empty()) {
            move_to(line_y_ - 1, true);
            // The string is the last operand in both forms, since the double quote operator has
            // two spacing numbers before it.
            show(operands_.back());
        }
        operands_.clear();
    }
    void handleEOF() override {}

private:
    void gap() {
        // Adds no space at the start of a line or after another space.
        if (!text.empty() && text.back() != ' ' && text.back() != '\n') text += ' ';
    }
    void move_to(double y, bool new_run) {
        if (!text.empty() && new_run) {
            // Compared before line_y_ is updated. A move from 700 to 686 starts a line, while one
            // from 700 to 700.005 counts as the same line and only parts two runs with a space.
            if (std::fabs(y - line_y_) > 0.01) text += '\n';
            else if (text.back() != ' ' && text.back() != '\n') text += ' ';
        }
        line_y_ = y;
    }
    void show(QPDFObjectHandle s) {
        const std::string bytes = s.getStringValue();
        auto it = fonts_.find(font_);
        // A font missing from the page's resources has no map, so its bytes are taken as they
        // stand.
        if (it == fonts_.end()) {
            text += bytes;
            return;
        }
        const FontMap& f = it->second;
        // Bold is marked only where a line begins with it; a bold run later in the line gets no
        // mark.
        if (mark_bold_ && f.bold && (text.empty() || text.back() == '\n')) text += "**";
        // Bytes too few for a whole code at the end of the string are left out.
        for (std::size_t i = 0; i + static_cast<std::size_t>(f.code_bytes) <= bytes.size();
             i += static_cast<std::size_t>(f.code_bytes)) {
            unsigned long code = 0;
            // The high byte comes first: 01 41 is code 0x0141. The unsigned cast keeps bytes from
            // 0x80 up from spreading their sign into the code.
            for (int k = 0; k < f.code_bytes; ++k) code = (code << 8) | static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            auto g = f.to_text.find(code);
            if (g != f.to_text.end()) text += g->second;
            else text += '?';
        }
    }

    std::map<std::string, FontMap> fonts_;
    bool mark_bold_ = false;
    std::vector<QPDFObjectHandle> operands_;
    std::string font_;
    double line_y_ = 0;
};

}  // namespace

namespace {

std::vector<std::string> page_texts(const std::string& pdf, bool mark_bold) {
    QPDF q;
    // qpdf reads from the caller's buffer without copying it, so `pdf` has to outlive `q`.
    q.processMemoryFile("document.pdf", pdf.data(), pdf.size());
    std::vector<std::string> out;
    for (auto& page : QPDFPageDocumentHelper(q).getAllPages()) {
        std::map<std::string, FontMap> fonts;
        // Looked up through the page tree as well, since a page may inherit its resources. The
        // false asks for no private copy.
        auto dict = page.getAttribute("/Resources", false).getKey("/Font");
        if (dict.isDictionary())
            for (auto& key : dict.getKeys()) fonts[key] = read_font(dict.getKey(key));
        TextCollector tc(std::move(fonts), mark_bold);
        page.parseContents(&tc);
        out.push_back(tc.text);
    }
    return out;
}

}  // namespace

std::vector<std::string> pdf_page_texts(const std::string& pdf) { return page_texts(pdf, false); }

std::vector<std::string> pdf_lines_marking_bold(const std::string& pdf) {
    std::vector<std::string> out;
    // The pages' lines run on in one list with no mark between pages, and a page without text adds
    // none.
    for (const auto& page : page_texts(pdf, true)) {
        std::istringstream in(page);
        for (std::string line; std::getline(in, line);) out.push_back(line);
    }
    return out;
}

std::string pdf_text(const std::string& pdf) {
    std::string out;
    for (auto& p : pdf_page_texts(pdf)) {
        // Pages "A", "" and "B" give "A\n\nB", but empty pages before the first text leave no
        // newline.
        if (!out.empty()) out += '\n';
        out += p;
    }
    return out;
}

// Names keep their slash, and a font used on two pages is listed twice.
std::vector<std::string> pdf_fonts(const std::string& pdf) {
    QPDF q;
    q.processMemoryFile("document.pdf", pdf.data(), pdf.size());
    std::vector<std::string> out;
    for (auto& page : QPDFPageDocumentHelper(q).getAllPages()) {
        auto dict = page.getAttribute("/Resources", false).getKey("/Font");
        if (!dict.isDictionary()) continue;
        for (auto& key : dict.getKeys()) {
            auto f = dict.getKey(key);
            if (f.getKey("/BaseFont").isName()) out.push_back(f.getKey("/BaseFont").getName());
        }
    }
    return out;
}

std::string pdf_title(const std::string& pdf) {
    QPDF q;
    q.processMemoryFile("read-back.pdf", pdf.data(), pdf.size());
    auto info = q.getTrailer().getKey("/Info");
    // A document without a title and one with an empty title both read as "".
    if (!info.isDictionary() || !info.getKey("/Title").isString()) return "";
    return info.getKey("/Title").getUTF8Value();
}

// pdftotext -bbox writes each word as XML text; a test compares it with what
// was printed, so "A&amp;B" comes back as "A&B".
std::string xml_unescaped(const std::string& s) {
    static const std::pair<const char*, const char*> named[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
    std::string out;
    // One pass from left to right, with replaced text never read again: "&amp;lt;" gives "&lt;"
    // and not "<".
    for (std::size_t i = 0; i < s.size();) {
        bool done = false;
        if (s[i] == '&') {
            for (const auto& [from, to] : named)
                if (s.compare(i, std::char_traits<char>::length(from), from) == 0) {
                    out += to;
                    i += std::char_traits<char>::length(from);
                    done = true;
                    break;
                }
            const auto semi = s.find(';', i);
            // The longest reference needed, "&#x10FFFF;", has its semicolon 9 places on. The bound
            // also keeps the digits few enough for std::stoul.
            if (!done && s.compare(i, 2, "&#") == 0 && semi != std::string::npos && semi - i <= 10) {
                const bool hex = i + 2 < s.size() && (s[i + 2] == 'x' || s[i + 2] == 'X');
                const std::string digits = s.substr(i + (hex ? 3 : 2), semi - i - (hex ? 3 : 2));
                const bool valid = !digits.empty() && digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") == std::string::npos;
                if (valid) {
                    const unsigned long cp = std::stoul(digits, nullptr, hex ? 16 : 10);
                    // Zero, surrogates and values past the end of Unicode are no characters to
                    // write, so such a reference stays as it was.
                    if (cp > 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
                        // Written as UTF-8 by hand: U+00E9 falls in the two-byte case and gives C3
                        // A9.
                        if (cp < 0x80) out += char(cp);
                        else if (cp < 0x800) out += char(0xC0 | (cp >> 6)), out += char(0x80 | (cp & 0x3F));
                        else if (cp < 0x10000)
                            out += char(0xE0 | (cp >> 12)), out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
                        else
                            out += char(0xF0 | (cp >> 18)), out += char(0x80 | ((cp >> 12) & 0x3F)),
                                out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
                        i = semi + 1;
                        done = true;
                    }
                }
            }
        }
        if (!done) out += s[i++];
    }
    return out;
}

// None when pdftotext fails or is not installed; an empty list when it ran and found no words.
std::optional<std::vector<PlacedWord>> placed_words(const std::string& pdf) {
    TempDir dir;
    const auto in = dir.path() / "w.pdf", out = dir.path() / "w.html";
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // pdftotext opens it.
    std::ofstream(in, std::ios::binary) << pdf;
    const std::string cmd = "pdftotext -bbox '" + in.string() + "' '" + out.string() + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return std::nullopt;
    std::ifstream f(out);
    const std::string html((std::istreambuf_iterator<char>(f)), {});
    std::vector<PlacedWord> words;
    // The word's text can exclude "<" because the output escapes it. The groups come as xMin,
    // yMin, xMax, yMax and text, while PlacedWord takes the text first.
    const std::regex word(
        R"re(<word xMin="(-?[0-9.]+)" yMin="(-?[0-9.]+)" xMax="(-?[0-9.]+)" yMax="(-?[0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({xml_unescaped((*it)[5]), std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    return words;
}

}  // namespace tbtest
