#include "base/text_checks.hpp"
#include "services/docgen/docx_fill.hpp"

#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <unordered_set>

#include "base/text_fold.hpp"
#include "base/text_replace.hpp"
#include "base/text_trim.hpp"
#include "base/utf8.hpp"
#include "services/docgen/summary_lists.hpp"
#include "services/docgen/zip_io.hpp"

namespace tb::docgen {

namespace {

constexpr std::string_view kBreakInRun = "</w:t><w:br/><w:t xml:space=\"preserve\">";

bool is_text_part(std::string_view name) {
    if (name == "docProps/app.xml" || name == "docProps/core.xml") return true;
    return name.size() >= 9 && name.substr(0, 5) == "word/" && name.substr(name.size() - 4) == ".xml";
}

// Escapes for character data outside a run's text element (document
// properties, field codes): line feeds stay plain line feeds there.
std::string escape_chardata(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (char c : v) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (!text::is_control_char(c)) out.push_back(c);
        }
    }
    return out;
}

// A line break has no place in a one-line value (an attribute, a document
// property): each CR LF, CR or LF becomes one space.
std::string flatten_lines(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\r') {
            out.push_back(' ');
            if (i + 1 < v.size() && v[i + 1] == '\n') ++i;
        } else if (v[i] == '\n') {
            out.push_back(' ');
        } else {
            out.push_back(v[i]);
        }
    }
    return out;
}

// Both quotation marks are escaped: the attribute may be delimited by either.
std::string escape_attr(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (char c : flatten_lines(v)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case '\t': out += "&#9;"; break;
            default:
                if (!text::is_control_char(c)) out.push_back(c);
        }
    }
    return out;
}

// The way a token's text is spelled inside XML character data.
std::string token_chardata_form(std::string_view t) {
    std::string out;
    for (char c : t) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

std::string decode_basic_entities(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            static constexpr std::pair<std::string_view, char> kEnt[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool hit = false;
            for (auto [ent, ch] : kEnt) {
                if (s.substr(i, ent.size()) == ent) {
                    out.push_back(ch);
                    i += ent.size();
                    hit = true;
                    break;
                }
            }
            if (hit) continue;
        }
        out.push_back(s[i++]);
    }
    return out;
}

// One token prepared for the single-pass replacement.
struct Prepared {
    std::string needle;
    const std::string* value;
    std::string in_run;      // value escaped for a run's text element
    std::string in_chardata; // value escaped for other character data
    std::string in_attr;     // value escaped for an attribute value
    std::string in_flat;     // character data of a part outside word/: one line
};

struct Matcher {
    std::vector<Prepared> tokens;
    std::array<std::vector<size_t>, 256> by_first{};  // longest first
    TokenMatch match = TokenMatch::Anywhere;

    Matcher(const TokenMap& values, bool attribute_form, TokenMatch how = TokenMatch::Anywhere) : match(how) {
        for (const auto& [tok, val] : values) {
            if (tok.empty()) continue;
            std::vector<std::string> forms{token_chardata_form(tok)};
            if (attribute_form) text::replace_all(forms[0], "\"", "&quot;");
            // A '>' may also appear unescaped in character data.
            if (tok.find('>') != std::string::npos && !attribute_form) {
                std::string raw = tok;
                text::replace_all(raw, "&", "&amp;");
                text::replace_all(raw, "<", "&lt;");
                if (raw != forms[0]) forms.push_back(raw);
            }
            for (auto& f : forms) {
                Prepared p{std::move(f), &val, escape_docx_value(val), escape_chardata(val), escape_attr(val),
                           escape_chardata(flatten_lines(val))};
                tokens.push_back(std::move(p));
            }
        }
        for (size_t i = 0; i < tokens.size(); ++i)
            by_first[static_cast<unsigned char>(tokens[i].needle[0])].push_back(i);
        for (auto& v : by_first)
            std::stable_sort(v.begin(), v.end(),
                             [&](size_t a, size_t b) { return tokens[a].needle.size() > tokens[b].needle.size(); });
    }

    enum class Ctx { Run, CharData, Attr, Flat };

    // Appends `seg` to `out` with every token replaced; returns whether any was.
    bool apply(std::string_view seg, Ctx ctx, std::string& out) const {
        bool any = false;
        size_t i = 0, copied = 0;
        while (i < seg.size()) {
            const auto& cands = by_first[static_cast<unsigned char>(seg[i])];
            const Prepared* hit = nullptr;
            for (size_t k : cands) {
                const auto& n = tokens[k].needle;
                if (seg.size() - i >= n.size() && std::memcmp(seg.data() + i, n.data(), n.size()) == 0 &&
                    (match == TokenMatch::Anywhere || stands_whole(seg, i, n))) {
                    hit = &tokens[k];
                    break;
                }
            }
            if (!hit) {
                ++i;
                continue;
            }
            out.append(seg.data() + copied, i - copied);
            switch (ctx) {
                case Ctx::Run: out += hit->in_run; break;
                case Ctx::CharData: out += hit->in_chardata; break;
                case Ctx::Attr: out += hit->in_attr; break;
                case Ctx::Flat: out += hit->in_flat; break;
            }
            i += hit->needle.size();
            copied = i;
            any = true;
        }
        out.append(seg.data() + copied, seg.size() - copied);
        return any;
    }
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Copies a markup construct starting at `i` up to and including `end`.
size_t copy_through(std::string_view in, size_t i, std::string_view end, std::string& out) {
    size_t e = in.find(end, i);
    size_t stop = e == std::string_view::npos ? in.size() : e + end.size();
    out.append(in.data() + i, stop - i);
    return stop;
}

// Replaces tokens in the character data and attribute values of one XML part.
// Markup itself is never touched, so a value can never break the structure.
// In a part outside word/ (document properties) there are no runs: every
// value is written on one line.
std::string fill_part(std::string_view in, const Matcher& text, const Matcher& attr, bool one_line) {
    std::string out;
    out.reserve(in.size() + in.size() / 8);
    bool in_wt = false, wt_has_space = false, wt_changed = false;
    size_t wt_attr_pos = 0, wt_content_pos = 0;
    size_t i = 0;
    while (i < in.size()) {
        if (in[i] != '<') {
            size_t e = in.find('<', i);
            if (e == std::string_view::npos) e = in.size();
            auto ctx = one_line ? Matcher::Ctx::Flat : in_wt ? Matcher::Ctx::Run : Matcher::Ctx::CharData;
            bool changed = text.apply(in.substr(i, e - i), ctx, out);
            if (in_wt) wt_changed |= changed;
            i = e;
            continue;
        }
        auto rest = in.substr(i);
        if (rest.starts_with("<!--")) { i = copy_through(in, i, "-->", out); continue; }
        if (rest.starts_with("<![CDATA[")) { i = copy_through(in, i, "]]>", out); continue; }
        if (rest.starts_with("<?")) { i = copy_through(in, i, "?>", out); continue; }
        if (rest.starts_with("<!")) { i = copy_through(in, i, ">", out); continue; }
        if (rest.starts_with("</")) {
            if (in_wt && rest.starts_with("</w:t>")) {
                // A text element whose content changed, or now starts or ends
                // with white space after runs were joined, must preserve it.
                std::string_view content(out.data() + wt_content_pos, out.size() - wt_content_pos);
                bool edge = !content.empty() && (is_space(content.front()) || is_space(content.back()));
                if (!wt_has_space && (wt_changed || edge)) {
                    static constexpr std::string_view kPreserve = " xml:space=\"preserve\"";
                    out.insert(wt_attr_pos, kPreserve);
                }
                in_wt = false;
            }
            i = copy_through(in, i, ">", out);
            continue;
        }
        // Start tag: name, then attributes whose values may hold tokens.
        size_t j = i + 1;
        while (j < in.size() && !is_space(in[j]) && in[j] != '>' && in[j] != '/') ++j;
        std::string_view name = in.substr(i + 1, j - i - 1);
        out.append(in.data() + i, j - i);
        bool has_space_attr = false;
        while (j < in.size() && in[j] != '>') {
            char c = in[j];
            if (c == '"' || c == '\'') {
                size_t q = in.find(c, j + 1);
                if (q == std::string_view::npos) q = in.size();
                out.push_back(c);
                attr.apply(in.substr(j + 1, q - j - 1), Matcher::Ctx::Attr, out);
                if (q < in.size()) out.push_back(c);
                j = q + 1;
                continue;
            }
            if (c == 'x' && in.substr(j).starts_with("xml:space")) has_space_attr = true;
            out.push_back(c);
            ++j;
        }
        bool self_closing = j > 0 && j <= in.size() && in[j - 1] == '/';
        if (name == "w:t" && !self_closing) {
            in_wt = true;
            wt_has_space = has_space_attr;
            wt_changed = false;
            wt_attr_pos = out.size();
        }
        if (j < in.size()) out.push_back('>');
        i = j + 1;
        if (name == "w:t" && !self_closing) wt_content_pos = out.size();
    }
    return out;
}

// An empty properties element carries no formatting: LibreOffice writes one
// on every run it saves, so a run with it still counts as plain.
const RE2& run_split_re() {
    static const RE2 re(
        R"(</w:t></w:r><w:r(?:\s(?:[^>]*[^/>])?)?>(?:<w:rPr></w:rPr>|<w:rPr\s*/>)?<w:t(?:\s(?:[^>]*[^/>])?)?>)");
    return re;
}
const RE2& t_split_re() {
    static const RE2 re(R"(</w:t><w:t(?:\s(?:[^>]*[^/>])?)?>)");
    return re;
}

bool well_formed(const std::string& xml) {
    pugi::xml_document doc;
    return doc.load_buffer(xml.data(), xml.size(), pugi::parse_minimal).status == pugi::status_ok;
}

void for_each_chardata(std::string_view xml, const std::function<void(std::string_view)>& fn) {
    size_t i = 0;
    while (i < xml.size()) {
        if (xml[i] == '<') {
            auto rest = xml.substr(i);
            std::string_view end = rest.starts_with("<!--") ? "-->" : rest.starts_with("<![CDATA[") ? "]]>" : ">";
            size_t e = xml.find(end, i);
            i = e == std::string_view::npos ? xml.size() : e + end.size();
            continue;
        }
        size_t e = xml.find('<', i);
        if (e == std::string_view::npos) e = xml.size();
        if (e > i) fn(xml.substr(i, e - i));
        i = e;
    }
}

// White space first, then the delimiters: a space uncovered by stripping a
// brace stays and becomes "_" ("{ Testator Name " gives "_testator_name").
std::string normalise_key(std::string_view inner) {
    std::string_view t = text::trim_unicode_space(inner);
    size_t b = 0, e = t.size();
    auto delimiter = [](char c) { return c != '\0' && std::strchr("<>[]{}", c) != nullptr; };
    while (b < e && delimiter(t[b])) ++b;
    while (e > b && delimiter(t[e - 1])) --e;
    std::string out = text::lower_unicode(t.substr(b, e - b));
    for (char& c : out)
        if (c == ' ') c = '_';
    return out;
}

// Extraction of one part the plain way, for parts that are not well-formed.
void extract_by_pattern(const std::string& merged, std::vector<std::string>& lines) {
    static const RE2 re(R"(<w:t(?:\s[^>]*)?>([^<]*)</w:t>)");
    size_t start = 0;
    while (start <= merged.size()) {
        size_t e = merged.find("</w:p>", start);
        std::string_view piece(merged.data() + start, (e == std::string::npos ? merged.size() : e) - start);
        std::string joined;
        re2::StringPiece input(piece.data(), piece.size());
        std::string group;
        while (RE2::FindAndConsume(&input, re, &group)) joined += group;
        joined = decode_basic_entities(joined);
        if (joined.find_first_not_of(" \t\r\n") != std::string::npos) lines.push_back(joined);
        if (e == std::string::npos) break;
        start = e + 6;
    }
}

void walk_paragraphs(const pugi::xml_node& node, std::string* para, std::vector<std::string>& lines) {
    for (auto child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view name = child.name();
        if (name == "mc:Fallback") continue;  // a copy of the alternate content
        if (name == "w:p") {
            std::string own;
            walk_paragraphs(child, &own, lines);
            if (own.find_first_not_of(" \t\r\n") != std::string::npos) lines.push_back(own);
            continue;
        }
        if (name == "w:t") {
            std::string t = child.text().get();
            if (para) *para += t;
            else if (t.find_first_not_of(" \t\r\n") != std::string::npos) lines.push_back(t);
            continue;
        }
        if (para && name == "w:tab") { *para += '\t'; continue; }
        if (para && (name == "w:br" || name == "w:cr")) { *para += '\n'; continue; }
        walk_paragraphs(child, para, lines);
    }
}

}  // namespace

std::string escape_docx_value(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 8);
    for (char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += kBreakInRun; break;
            default:
                if (!text::is_control_char(c)) out.push_back(c);
        }
    }
    return out;
}

std::string merge_split_runs(std::string_view xml, RunMerge variant) {
    std::string s(xml);
    if (variant == RunMerge::None) return s;
    RE2::GlobalReplace(&s, run_split_re(), "");
    RE2::GlobalReplace(&s, t_split_re(), "");
    return join_split_tokens(s);
}

namespace {

// One text element: its start tag [tag_begin, content_begin), its character
// data [content_begin, content_end), then "</w:t>".
struct TextElement {
    std::size_t tag_begin, content_begin, content_end;
};

std::vector<TextElement> text_elements(std::string_view xml) {
    std::vector<TextElement> out;
    for (std::size_t pos = xml.find("<w:t"); pos != std::string_view::npos; pos = xml.find("<w:t", pos)) {
        const char next = pos + 4 < xml.size() ? xml[pos + 4] : '\0';
        if (next != '>' && !is_space(next)) {  // <w:tab/>, <w:tbl>, <w:tc> ...
            pos += 4;
            continue;
        }
        const std::size_t gt = xml.find('>', pos);
        if (gt == std::string_view::npos) break;
        if (xml[gt - 1] == '/') {  // an empty element
            pos = gt + 1;
            continue;
        }
        const std::size_t close = xml.find("</w:t>", gt + 1);
        if (close == std::string_view::npos) break;
        out.push_back({pos, gt + 1, close});
        pos = close + 6;
    }
    return out;
}

// Whether only run boundaries, run properties, proofing and bookmark marks
// (and white space between elements) stand in `gap`.
bool same_line_gap(std::string_view gap) {
    int in_properties = 0;
    for (std::size_t i = 0; i < gap.size();) {
        if (gap[i] != '<') {
            if (!is_space(gap[i])) return false;
            ++i;
            continue;
        }
        const std::size_t e = gap.find('>', i);
        if (e == std::string_view::npos) return false;
        std::string_view tag = gap.substr(i + 1, e - i - 1);
        const bool closing = tag.starts_with("/");
        const bool empty = tag.ends_with("/");
        std::string_view name = tag.substr(closing ? 1 : 0);
        name = name.substr(0, std::min(name.size(), name.find_first_of(" \t\r\n/")));
        if (name == "w:rPr") {
            if (closing) --in_properties;
            else if (!empty) ++in_properties;
        } else if (in_properties == 0 && name != "w:r" && name != "w:proofErr" && name != "w:bookmarkStart" &&
                   name != "w:bookmarkEnd" && name != "w:lastRenderedPageBreak") {
            return false;
        }
        i = e + 1;
    }
    return in_properties == 0;
}

const RE2& split_token_re() {
    static const RE2 re(
        R"((\{\{[\p{L}\p{N}_ .\-]+\}\}|\{[\p{L}\p{N}_ .\-]+\}|\[\[[\p{L}\p{N}_ .\-]+\]\]|\[[\p{L}\p{N}_ .\-]+\]|)"
        R"(<<[\p{L}\p{N}_ .\-]+>>|\x{AB}[\p{L}\p{N}_ .\-]+\x{BB}))");
    return re;
}
// A placeholder's key is a name, not a passage: longer bracketed text is the
// document's own and keeps its formatting.
constexpr std::size_t kLongestSplitToken = 84;

}  // namespace

std::string join_split_tokens(std::string_view xml) {
    const auto elements = text_elements(xml);
    struct Edit {
        std::size_t element;
        std::string text;  // decoded
    };
    std::vector<Edit> edits;
    for (std::size_t first = 0; first < elements.size();) {
        std::size_t last = first;
        while (last + 1 < elements.size()) {
            const std::size_t gap_begin = elements[last].content_end + 6;
            const std::size_t gap_end = elements[last + 1].tag_begin;
            if (gap_end < gap_begin || !same_line_gap(xml.substr(gap_begin, gap_end - gap_begin))) break;
            ++last;
        }
        if (last > first) {
            // The line's text, each byte owned by the element it stands in.
            std::string joined;
            std::vector<std::size_t> owner;
            bool plain = true;
            for (std::size_t k = first; k <= last; ++k) {
                const auto& el = elements[k];
                std::string_view raw = xml.substr(el.content_begin, el.content_end - el.content_begin);
                if (raw.find("&#") != std::string_view::npos) plain = false;  // left as written
                std::string text = decode_basic_entities(raw);
                joined += text;
                owner.insert(owner.end(), text.size(), k);
            }
            bool moved = false;
            re2::StringPiece input(joined);
            re2::StringPiece token;
            while (plain && RE2::FindAndConsume(&input, split_token_re(), &token)) {
                const auto b = static_cast<std::size_t>(token.data() - joined.data());
                const auto e = b + token.size();
                if (owner[b] == owner[e - 1] || utf8::length(std::string_view(token.data(), token.size())) > kLongestSplitToken) continue;
                for (std::size_t i = b; i < e; ++i) owner[i] = owner[b];
                moved = true;
            }
            if (moved) {
                std::vector<std::string> texts(last - first + 1);
                for (std::size_t i = 0; i < joined.size(); ++i) texts[owner[i] - first].push_back(joined[i]);
                for (std::size_t k = first; k <= last; ++k) edits.push_back({k, std::move(texts[k - first])});
            }
        }
        first = last + 1;
    }
    if (edits.empty()) return std::string(xml);
    std::string out;
    out.reserve(xml.size() + 64);
    std::size_t copied = 0;
    for (const auto& ed : edits) {
        const auto& el = elements[ed.element];
        std::string_view tag = xml.substr(el.tag_begin, el.content_begin - el.tag_begin);
        out.append(xml.data() + copied, el.tag_begin - copied);
        if (tag.find("xml:space") == std::string_view::npos) out += "<w:t xml:space=\"preserve\"" + std::string(tag.substr(4));
        else out += tag;
        out += token_chardata_form(ed.text);
        copied = el.content_end;
    }
    out.append(xml.data() + copied, xml.size() - copied);
    return out;
}

namespace {

bool is_word_byte(char c) {
    auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || std::isalnum(b);
}

bool is_run_char(char c) { return std::strchr(" \t_-.{}[]", c) != nullptr && c != '\0'; }

bool is_bracket(char c) { return std::strchr("{}[]", c) != nullptr && c != '\0'; }

// Whether the text's neighbour `n` (when there is one) lets the needle's end
// character `edge` stop there; `run` is how many times `edge` repeats at
// that end of the needle and `all_run` whether the needle is nothing else.
bool end_stands(char edge, std::size_t run, bool all_run, const char* n) {
    if (!n) return true;
    if (is_word_byte(edge)) return !is_word_byte(*n);
    if (!is_run_char(edge)) return true;
    if (run >= 2 || all_run || is_bracket(edge)) return *n != edge;
    if (edge == ' ' || edge == '\t') return !is_word_byte(*n);
    return *n != edge;
}

}  // namespace

bool stands_whole(std::string_view text, std::size_t pos, std::string_view needle) {
    if (needle.empty() || pos + needle.size() > text.size()) return false;
    const char first = needle.front(), last = needle.back();
    std::size_t lead = 0, trail = 0;
    while (lead < needle.size() && needle[lead] == first) ++lead;
    while (trail < needle.size() && needle[needle.size() - 1 - trail] == last) ++trail;
    const bool all_run = lead == needle.size();
    const char* before = pos > 0 ? &text[pos - 1] : nullptr;
    const std::size_t end = pos + needle.size();
    const char* after = end < text.size() ? &text[end] : nullptr;
    return end_stands(first, lead, all_run, before) && end_stands(last, trail, all_run, after);
}

std::size_t find_whole(std::string_view text, std::string_view needle, std::size_t from) {
    if (needle.empty()) return std::string_view::npos;
    for (std::size_t p = text.find(needle, from); p != std::string_view::npos; p = text.find(needle, p + 1))
        if (stands_whole(text, p, needle)) return p;
    return std::string_view::npos;
}

Result<std::string> fill_docx_template(std::string_view template_docx, const TokenMap& values, RunMerge merge,
                                       TokenMatch match) {
    // The one moment the fill starts, in UTC, dates every entry.
    const std::time_t mtime = zip_time_now();
    TB_TRY(auto entries, read_zip(template_docx));
    Matcher text(values, false, match), attr(values, true, match);
    for (auto& e : entries) {
        if (!is_text_part(e.name)) continue;
        std::string merged = merge_split_runs(utf8::sanitize(e.data), merge);
        bool one_line = !e.name.starts_with("word/");
        std::string filled = fill_part(merged, text, attr, one_line);
        if (filled != merged && !well_formed(filled) && well_formed(merged))
            return AppError::other("Filling the template broke the XML of " + e.name);
        e.data = std::move(filled);
    }
    return write_zip(entries, ZipWriteOptions{6, true, mtime});
}

Result<std::string> fill_docx_template_letters(std::string_view template_docx, const TokenMap& values) {
    return fill_docx_template(template_docx, values, RunMerge::Standard);
}

Result<std::string> fill_contract_template_file(const std::filesystem::path& template_path, const TokenMap& values) {
    const auto failed = [&] { return AppError::other("Could not read template at " + template_path.string()); };
    std::error_code ec;
    // A folder opens as a stream on some systems and fails only when read.
    if (!std::filesystem::is_regular_file(template_path, ec)) return failed();
    std::ifstream in(template_path, std::ios::binary);
    if (!in) return failed();
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return failed();
    }
    if (in.bad()) return failed();
    return fill_docx_template(bytes, values, RunMerge::None);
}

Result<std::string> fill_docx_template_with_particulars(std::string_view template_docx, std::string_view title,
                                                        const std::map<std::string, std::string>& values,
                                                        const std::vector<std::string>& preferred_keys) {
    // The one moment the fill starts, in UTC, dates every entry.
    const std::time_t mtime = zip_time_now();
    TB_TRY(auto entries, read_zip(template_docx));

    // The caller's fields first, in its order, then every other filled value
    // (the shared particulars formatter), each value ready for a Word run.
    std::vector<ParticularPair> rows;
    std::vector<std::string> listed;
    for (const auto& k : preferred_keys) {
        auto it = values.find(k);
        if (it == values.end() || it->second.empty() ||
            std::find(listed.begin(), listed.end(), k) != listed.end())
            continue;
        for (auto& p : collect_particulars({{k, it->second}}, {})) rows.push_back(std::move(p));
        listed.push_back(k);
    }
    // The rest read in the order of their printed labels: "address line 2"
    // before "address line1", as the reader sees them, not as the keys sort.
    auto rest = collect_particulars({values.begin(), values.end()}, listed);
    std::stable_sort(rest.begin(), rest.end(),
                     [](const ParticularPair& a, const ParticularPair& b) { return a.label < b.label; });
    for (auto& p : rest) rows.push_back(std::move(p));

    std::string block =
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr>"
        "<w:t xml:space=\"preserve\">Matter particulars (autofill)</w:t></w:r></w:p>";
    block += "<w:p><w:r><w:t xml:space=\"preserve\">" + escape_docx_value(title) + "</w:t></w:r></w:p>";
    block += "<w:p><w:r><w:t xml:space=\"preserve\">Copy these details onto the official form below.</w:t></w:r></w:p>";
    for (const auto& [label, value] : rows) {
        // Labels come from keys, which are ours, but are escaped all the same.
        block += "<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">" + escape_chardata(label) +
                 ": </w:t></w:r><w:r><w:t xml:space=\"preserve\">" + value + "</w:t></w:r></w:p>";
    }
    block += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";

    for (auto& e : entries) {
        if (e.name != "word/document.xml") continue;
        // Read as text, as the fill reads its parts: a stray byte becomes U+FFFD.
        e.data = utf8::sanitize(e.data);
        size_t pos = e.data.find("<w:body>");
        if (pos != std::string::npos) e.data.insert(pos + 8, block);
    }
    return write_zip(entries, ZipWriteOptions{6, true, mtime});
}

std::vector<DetectedPlaceholder> placeholder_patterns(std::string_view text, const FieldKeyMapper& mapper) {
    // A name in three braces ("{{{key}}}", as some editors write a raw merge
    // field) is one double-brace token whose name keeps its own pair of
    // braces, which the key's trimming drops: taken whole, so no closing
    // brace is left behind in the filled text.
    static const RE2 p1(R"((\{\{(\{[^}]+\}|[^}]+)\}\}))"), p2(R"((\{([^}]+)\}))"), p3(R"((\[\[([^\]]+)\]\]))"),
        p4(R"((\[([^\]]+)\]))"), p5(R"((<<([^>]+)>>))"), p6(R"((\x{AB}([^\x{BB}]+)\x{BB}))");
    std::vector<DetectedPlaceholder> out;
    std::unordered_set<std::string> seen;
    // Where an earlier form took its text: a later form never takes a piece
    // of a whole token ("{{key}" inside "{{key}}", "[[key]" inside
    // "[[key]]"), so each token is listed, filled and reported by its whole
    // form alone and no stray delimiter is left when it is filled.
    std::vector<std::pair<std::size_t, std::size_t>> taken;
    auto inside_taken = [&](std::size_t b, std::size_t e) {
        for (const auto& [tb_, te] : taken)
            if (b < te && e > tb_) return true;
        return false;
    };
    for (const RE2* re : {&p1, &p2, &p3, &p4, &p5, &p6}) {
        re2::StringPiece input(text.data(), text.size());
        re2::StringPiece whole, inner;
        std::vector<std::pair<std::size_t, std::size_t>> mine;
        while (RE2::FindAndConsume(&input, *re, &whole, &inner)) {
            const auto b = static_cast<std::size_t>(whole.data() - text.data());
            const auto e = b + whole.size();
            if (inside_taken(b, e)) continue;
            // Delimiters round nothing but blanks and brackets ("{{}}", "{ }",
            // a tick box "[ ]") name no field: that is the writer's own text,
            // kept as typed, never a token to empty out of the letter.
            std::string key = normalise_key(std::string_view(inner.data(), inner.size()));
            if (key.empty()) continue;
            mine.emplace_back(b, e);
            std::string raw(whole.data(), whole.size());
            if (!seen.insert(raw).second) continue;
            DetectedPlaceholder d;
            d.raw_token = raw;
            d.normalised_key = std::move(key);
            if (mapper) d.mapped_field_key = mapper(d.normalised_key);
            d.confidence = d.mapped_field_key ? 90 : 40;
            out.push_back(std::move(d));
        }
        taken.insert(taken.end(), mine.begin(), mine.end());
    }
    return out;
}

Result<std::vector<std::string>> read_template_part(std::string_view template_docx) {
    // Only the text parts are inflated: a picture or font whose bytes are
    // damaged holds no placeholder and no text, so it never hides the
    // template's own.
    TB_TRY(ZipReader reader, ZipReader::open_view(template_docx, kDocumentZipLimits));
    std::vector<std::string> out;
    for (std::size_t i = 0; i < reader.entries().size(); ++i) {
        const auto& name = reader.entries()[i].name;
        if (name.empty() || !is_text_part(name)) continue;
        TB_TRY(std::string data, reader.read(i));
        out.push_back(utf8::sanitize(data));
    }
    return out;
}

namespace {

// Where a token's delimiter form comes in the tokeniser's order of forms
// (see placeholder_patterns); a piece such as "{{key}" belongs to the form
// that found it, the single brace.
int delimiter_form(std::string_view raw) {
    if (raw.starts_with("{{") && raw.ends_with("}}")) return 0;
    if (raw.starts_with("{")) return 1;
    if (raw.starts_with("[[") && raw.ends_with("]]")) return 2;
    if (raw.starts_with("[")) return 3;
    if (raw.starts_with("<<")) return 4;
    if (raw.starts_with("\xC2\xAB")) return 5;
    return 6;
}

}  // namespace

std::vector<DetectedPlaceholder> detect_docx_placeholders(std::string_view template_docx, const Tokeniser& tokeniser) {
    auto parts = read_template_part(template_docx);
    if (!parts.ok()) return {};
    std::vector<DetectedPlaceholder> out;
    std::unordered_set<std::string> seen;
    for (const auto& part : parts.value()) {
        std::string merged = merge_split_runs(merge_split_runs(part));
        // Tokens are looked for in the text between tags only, decoded, so
        // that a token can never swallow markup.
        std::vector<DetectedPlaceholder> found;
        for_each_chardata(merged, [&](std::string_view seg) {
            std::string decoded = decode_basic_entities(seg);
            for (auto& d : tokeniser ? tokeniser(decoded) : placeholder_patterns(decoded)) found.push_back(std::move(d));
        });
        // A part lists its tokens as the tokeniser lists one text's: form by
        // form, each form in reading order, whichever runs they stand in.
        std::stable_sort(found.begin(), found.end(), [](const DetectedPlaceholder& a, const DetectedPlaceholder& b) {
            return delimiter_form(a.raw_token) < delimiter_form(b.raw_token);
        });
        for (auto& d : found)
            if (seen.insert(d.raw_token).second) out.push_back(std::move(d));
    }
    return out;
}

TokenMap rewritten_texts(std::string_view template_docx,
                         const std::function<std::optional<std::string>(std::string_view text)>& rewrite) {
    TokenMap out;
    auto parts = read_template_part(template_docx);
    if (!parts.ok()) return out;
    for (const auto& part : parts.value())
        for_each_chardata(merge_split_runs(merge_split_runs(part)), [&](std::string_view seg) {
            std::string decoded = decode_basic_entities(seg);
            if (auto text = rewrite(decoded)) out.emplace(std::move(decoded), std::move(*text));
        });
    return out;
}

TokenMap emptied_texts(std::string_view template_docx, const std::function<bool(std::string_view text)>& emptied) {
    return rewritten_texts(template_docx, [&](std::string_view t) -> std::optional<std::string> {
        if (emptied(t)) return std::string();
        return std::nullopt;
    });
}

std::string fill_text_tokens(std::string_view text, const TokenMap& values) {
    text::TokenFills tokens(values.begin(), values.end());
    return text::fill_tokens(text, std::move(tokens));
}

Result<std::string> extract_docx_text(std::string_view template_docx) {
    TB_TRY(auto parts, read_template_part(template_docx));
    std::vector<std::string> lines;
    for (const auto& part : parts) {
        std::string merged = merge_split_runs(part);
        pugi::xml_document doc;
        if (doc.load_buffer(merged.data(), merged.size(), pugi::parse_default | pugi::parse_ws_pcdata_single)
                .status != pugi::status_ok) {
            extract_by_pattern(merged, lines);
            continue;
        }
        walk_paragraphs(doc, nullptr, lines);
    }
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out.push_back('\n');
        out += lines[i];
    }
    return out;
}

}  // namespace tb::docgen
