/*
 * Turns the editor's HTML into plain lines and handles the bold marks those lines may carry. The
 * work goes in two stages: html_to_text swaps tags for newlines and bold edges in a raw buffer,
 * then finish_line cleans each line of it before the lines are joined and runs of empty ones
 * closed up. Entities wait for the second stage, so a decoded angle bracket is never taken for a
 * tag. The marks finish_line writes are the form take_bold_marks strips.
 */
#include "services/docgen/html_text.hpp"

#include <cctype>
#include <cstdint>
#include <vector>

#include "base/utf8.hpp"

namespace tb::docgen {

namespace {

// Marks where bold markup opened or closed while the text is being read;
// the editor never sends this control character as text.
constexpr char kBoldEdge = '\x01';

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool is_block(std::string_view name) {
    static constexpr std::string_view kBlocks[] = {"p",  "div", "li", "ul", "ol", "h1",         "h2",    "h3",
                                                   "h4", "h5",  "h6", "tr", "table", "blockquote", "section", "pre"};
    for (auto b : kBlocks)
        if (name == b) return true;
    return false;
}

// The numeric entity's code point ("#39", "#x2014"), or 0 when it is none.
char32_t numeric_entity(std::string_view body) {
    if (body.size() < 2 || body[0] != '#') return 0;
    const bool hex = body[1] == 'x' || body[1] == 'X';
    std::string_view digits = body.substr(hex ? 2 : 1);
    // Eight digits at most keep the sum below within 32 bits: the largest are 99999999 in decimal
    // and FFFFFFFF in hex.
    if (digits.empty() || digits.size() > 8) return 0;
    std::uint32_t cp = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return 0;
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
    }
    // Surrogate halves and values beyond Unicode are no characters, and zero already stands for
    // "no entity" in the answer.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return static_cast<char32_t>(cp);
}

// One pass over the text: each entity becomes its character once; anything
// that only looks like one stays as written.
std::string decode_entities(std::string_view s) {
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '&') {
            const std::size_t semi = s.find(';', i + 1);
            // The body may be nine characters at most, enough for "#x10FFFF", so a lone ampersand
            // does not pair with a semicolon far along the text.
            if (semi != std::string_view::npos && semi - i <= 10) {
                const std::string_view body = s.substr(i + 1, semi - i - 1);
                bool done = false;
                for (auto [name, text] : kNamed)
                    if (body == name) {
                        out += text;
                        done = true;
                        break;
                    }
                if (!done)
                    if (char32_t cp = numeric_entity(body)) {
                        // A no-break space becomes a plain one, so that is_blank can trim it and a
                        // line holding nothing else counts as empty.
                        utf8::append(out, cp == 0xA0 ? U' ' : cp);
                        done = true;
                    }
                if (done) {
                    i = semi + 1;
                    continue;
                }
            }
        }
        out.push_back(s[i++]);
    }
    return out;
}

// A line as read: trimmed, bold edges resolved, entities decoded.
std::string finish_line(std::string_view raw) {
    // Trimming first brings the bold edges to the very ends of the line, where the test for whole
    // bold looks for them.
    std::size_t b = 0, f = raw.size();
    while (b < f && is_blank(raw[b])) ++b;
    while (f > b && is_blank(raw[f - 1])) --f;
    std::string_view line = raw.substr(b, f - b);
    std::size_t edges = 0;
    std::string text;
    for (char c : line) {
        if (c == kBoldEdge) ++edges;
        else text.push_back(c);
    }
    // Bold as a whole: the line opens and closes with an edge and has no other.
    const bool whole_bold = edges == 2 && line.size() > 2 && line.front() == kBoldEdge && line.back() == kBoldEdge;
    // Decoded after the edges are counted and removed, so a control character written as "&#1;"
    // cannot pass for an edge.
    std::string decoded = decode_entities(text);
    // A second trim, as blanks inside the edges or from "&nbsp;" only show now. Bold "&nbsp;Title"
    // gives "**Title**"; with the space kept, take_bold_marks would refuse the line.
    std::size_t db = 0, df = decoded.size();
    while (db < df && is_blank(decoded[db])) ++db;
    while (df > db && is_blank(decoded[df - 1])) --df;
    decoded = decoded.substr(db, df - db);
    if (whole_bold && !decoded.empty()) return "**" + decoded + "**";
    return decoded;
}

}  // namespace

std::string html_to_text(std::string_view html) {
    std::string raw;
    raw.reserve(html.size());
    auto at_line_start = [&] { return raw.empty() || raw.back() == '\n'; };
    for (std::size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '>') {  // a stray closing bracket is no text the editor wrote
            ++i;
            continue;
        }
        if (c != '<') {
            raw.push_back(c);
            ++i;
            continue;
        }
        const std::size_t close = html.find('>', i + 1);
        if (close == std::string_view::npos) break;  // an unfinished tag ends the text
        std::string_view tag = html.substr(i + 1, close - i - 1);
        i = close + 1;
        // Opening and closing tags act alike from here: a block breaks the line on both sides, and
        // bold leaves an edge at each end.
        if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
        std::string name;
        for (char t : tag) {
            // The name ends at the first character that is no letter or digit, so attributes fall
            // away and "br/" reads "br".
            if (!std::isalnum(static_cast<unsigned char>(t))) break;
            name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(t))));
        }
        if (name == "br") raw.push_back('\n');
        else if (is_block(name)) {
            // Breaks only a line already under way, so a closing block followed by an opening one
            // gives one newline, not two.
            if (!at_line_start()) raw.push_back('\n');
        } else if (name == "b" || name == "strong")
            raw.push_back(kBoldEdge);
    }

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= raw.size()) {
        const std::size_t e = raw.find('\n', start);
        lines.push_back(finish_line(std::string_view(raw).substr(start, (e == std::string::npos ? raw.size() : e) - start)));
        if (e == std::string::npos) break;
        start = e + 1;
    }
    std::string out;
    bool gap = false;
    for (const auto& line : lines) {
        if (line.empty()) {
            // The gap is only noted here and written once a further line follows, so empty lines
            // at either end leave nothing.
            gap = !out.empty();
            continue;
        }
        if (!out.empty()) out += gap ? "\n\n" : "\n";
        out += line;
        gap = false;
    }
    return out;
}

std::string trim_line_ends(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    // Runs once more for the piece after a final newline, so "a \nb\n" becomes "a\nb\n" with its
    // ending kept. A carriage return counts as a blank, so CRLF becomes LF.
    while (start <= text.size()) {
        const std::size_t e = text.find('\n', start);
        std::string_view line = text.substr(start, (e == std::string_view::npos ? text.size() : e) - start);
        while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
        out += line;
        if (e == std::string_view::npos) break;
        out += '\n';
        start = e + 1;
    }
    return out;
}

bool take_bold_marks(std::string& line) {
    if (line.size() <= 4 || !line.starts_with("**") || !line.ends_with("**")) return false;
    std::string inner = line.substr(2, line.size() - 4);
    // "**a** and **b**" also begins and ends with marks but is not one bold line. The length test
    // above ensures `inner` has a first and last character to read.
    if (inner.find("**") != std::string::npos || inner.front() == ' ' || inner.back() == ' ') return false;
    line = std::move(inner);
    return true;
}

}  // namespace tb::docgen
