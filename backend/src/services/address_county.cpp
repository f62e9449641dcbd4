#include "services/address_county.hpp"

#include <cctype>
#include <vector>

#include "base/text_fold.hpp"

namespace tb::text {

namespace {

std::string trim(std::string_view s) {
    const char* ws = " \t\n\r\f\v";
    auto a = s.find_first_not_of(ws);
    if (a == std::string_view::npos) return {};
    return std::string(s.substr(a, s.find_last_not_of(ws) - a + 1));
}

std::string cut_at_separator(std::string_view s) {
    auto p = s.find_first_of("\n,;");
    return trim(s.substr(0, p));
}

std::vector<std::string> split_ws(std::string_view s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

// First letter of each word upper-cased, the rest lower-cased (the accented
// letters of Irish included, through the text folding tables).
std::string title_case_words(std::string_view s) {
    std::string out;
    for (const auto& w : split_ws(s)) {
        std::string lower = lower_unicode(w);
        if (!out.empty()) out += ' ';
        if (!lower.empty() && static_cast<unsigned char>(lower[0]) < 0x80) {
            lower[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(lower[0])));
        } else if (lower.size() >= 2 && static_cast<unsigned char>(lower[0]) == 0xC3) {
            // Latin-1 lower-case letters (à..þ) are 0xC3 0xA0..0xBE; upper is 0x20 less.
            auto b = static_cast<unsigned char>(lower[1]);
            if (b >= 0xA0 && b <= 0xBE && b != 0xB7) lower[1] = static_cast<char>(b - 0x20);
        }
        out += lower;
    }
    return out;
}

bool is_irish_county(std::string_view s) {
    static const char* kCounties[] = {"carlow",   "cavan",     "clare",    "cork",      "donegal", "dublin",
                                      "galway",   "kerry",     "kildare",  "kilkenny",  "laois",   "leitrim",
                                      "limerick", "longford",  "louth",    "mayo",      "meath",   "monaghan",
                                      "offaly",   "roscommon", "sligo",    "tipperary", "waterford", "westmeath",
                                      "wexford",  "wicklow"};
    std::string t = lower_ascii(trim(s));
    for (const char* c : kCounties)
        if (t == c) return true;
    return false;
}

// Steps two to four: the text after one of the county markers.
std::optional<std::string> by_markers(const std::string& addr) {
    const std::string low = lower_ascii(addr);
    if (auto p = low.find("co."); p != std::string::npos) {
        std::string after = cut_at_separator(trim(std::string_view(addr).substr(p + 3)));
        while (!after.empty() && after.front() == '.') after.erase(0, 1);
        while (!after.empty() && after.back() == '.') after.pop_back();
        after = trim(after);
        if (!after.empty()) return after;
    }
    if (auto p = low.find("co "); p != std::string::npos) {
        const bool glued = p > 0 && std::isalnum(static_cast<unsigned char>(addr[p - 1]));
        if (!glued) {
            std::string after = cut_at_separator(trim(std::string_view(addr).substr(p + 3)));
            if (!after.empty() && after.size() <= 39) return after;
        }
    }
    if (auto p = low.find("county "); p != std::string::npos) {
        std::string after = cut_at_separator(trim(std::string_view(addr).substr(p + 7)));
        if (!after.empty()) return after;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> county_from_address(std::string_view address) {
    const std::string addr = trim(address);
    if (addr.empty()) return std::nullopt;
    if (auto c = by_markers(addr)) return title_case_words(*c);
    std::string last;
    std::size_t start = 0;
    while (start <= addr.size()) {
        auto comma = addr.find(',', start);
        std::string part = trim(std::string_view(addr).substr(start, comma == std::string::npos ? std::string::npos
                                                                                                : comma - start));
        if (!part.empty()) last = part;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (last.empty()) return std::nullopt;
    const std::string low = lower_ascii(last);
    if (low.rfind("co.", 0) == 0 || low.rfind("co ", 0) == 0 || low.rfind("county ", 0) == 0) {
        auto c = by_markers(last);
        return c ? std::optional<std::string>(title_case_words(*c)) : std::nullopt;
    }
    auto words = split_ws(last);
    if (last.size() >= 31 || words.size() >= 3) return std::nullopt;
    for (const auto& w : words)
        for (unsigned char ch : w)
            if (ch < 0x80 && !std::isalpha(ch)) return std::nullopt;
    if (!is_irish_county(last)) return std::nullopt;
    return title_case_words(last);
}

}  // namespace tb::text
