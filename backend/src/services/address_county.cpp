#include "services/address_county.hpp"

#include <cctype>
#include <vector>

#include "base/text_fold.hpp"
#include "base/text_trim.hpp"

namespace tb::text {

namespace {

std::string cut_at_separator(std::string_view s) {
    auto p = s.find_first_of("\n,;");
    return trim_ascii_space(s.substr(0, p));
}

bool is_irish_county(std::string_view s) {
    static const char* kCounties[] = {"carlow",   "cavan",     "clare",    "cork",      "donegal", "dublin",
                                      "galway",   "kerry",     "kildare",  "kilkenny",  "laois",   "leitrim",
                                      "limerick", "longford",  "louth",    "mayo",      "meath",   "monaghan",
                                      "offaly",   "roscommon", "sligo",    "tipperary", "waterford", "westmeath",
                                      "wexford",  "wicklow"};
    std::string t = lower_ascii(trim_ascii_space(s));
    for (const char* c : kCounties)
        if (t == c) return true;
    return false;
}

// Steps two to four: the text after one of the county markers.
std::optional<std::string> by_markers(const std::string& addr) {
    const std::string low = lower_ascii(addr);
    if (auto p = low.find("co."); p != std::string::npos) {
        std::string after = cut_at_separator(trim_ascii_space(std::string_view(addr).substr(p + 3)));
        while (!after.empty() && after.front() == '.') after.erase(0, 1);
        while (!after.empty() && after.back() == '.') after.pop_back();
        after = trim_ascii_space(after);
        if (!after.empty()) return after;
    }
    if (auto p = low.find("co "); p != std::string::npos) {
        const bool glued = p > 0 && std::isalnum(static_cast<unsigned char>(addr[p - 1]));
        if (!glued) {
            std::string after = cut_at_separator(trim_ascii_space(std::string_view(addr).substr(p + 3)));
            if (!after.empty() && after.size() <= 39) return after;
        }
    }
    if (auto p = low.find("county "); p != std::string::npos) {
        std::string after = cut_at_separator(trim_ascii_space(std::string_view(addr).substr(p + 7)));
        if (!after.empty()) return after;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> county_from_address(std::string_view address) {
    const std::string addr = trim_ascii_space(address);
    if (addr.empty()) return std::nullopt;
    if (auto c = by_markers(addr)) return title_case_words(*c);
    std::string last;
    std::size_t start = 0;
    while (start <= addr.size()) {
        auto comma = addr.find(',', start);
        std::string part = trim_ascii_space(std::string_view(addr).substr(start, comma == std::string::npos ? std::string::npos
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
    auto words = split_words(last);
    if (last.size() >= 31 || words.size() >= 3) return std::nullopt;
    for (const auto& w : words)
        for (unsigned char ch : w)
            if (ch < 0x80 && !std::isalpha(ch)) return std::nullopt;
    if (!is_irish_county(last)) return std::nullopt;
    return title_case_words(last);
}

}  // namespace tb::text
