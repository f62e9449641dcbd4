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

// A marker counts only where a word starts: "Deco. Lane" and "Morco Road"
// hold "co." and "co " inside a word, which name no county.
bool at_word_start(const std::string& s, std::size_t p) {
    return p == 0 || !std::isalnum(static_cast<unsigned char>(s[p - 1]));
}

// What follows one marker occurrence, cut at the next separator.
std::string after_marker(const std::string& addr, std::size_t p, std::size_t marker_len, bool strip_stops) {
    std::string after = cut_at_separator(trim_ascii_space(std::string_view(addr).substr(p + marker_len)));
    if (strip_stops) {
        while (!after.empty() && after.front() == '.') after.erase(0, 1);
        while (!after.empty() && after.back() == '.') after.pop_back();
        after = trim_ascii_space(after);
    }
    return after;
}

// Every Irish county's name is one word, so a marker names a county when the
// word after it does: "Co. Dublin 4" and "Co. Cork P31 XY12" keep their
// postal district or Eircode on the same line.
std::optional<std::string> county_word(const std::string& after) {
    if (is_irish_county(after)) return after;
    auto end = after.find_first_of(" \t");
    if (end == std::string::npos) return std::nullopt;
    std::string first = after.substr(0, end);
    while (!first.empty() && first.back() == '.') first.pop_back();
    if (is_irish_county(first)) return first;
    return std::nullopt;
}

// Each occurrence of the marker at a word start, left to right, until one is
// followed by the name of a county. A marker followed by anything else ("Co.
// Lane") gives nothing, and a later occurrence is tried.
std::optional<std::string> by_marker(const std::string& addr, const std::string& low, std::string_view marker,
                                     bool strip_stops) {
    for (auto p = low.find(marker); p != std::string::npos; p = low.find(marker, p + 1)) {
        if (!at_word_start(low, p)) continue;
        if (auto county = county_word(after_marker(addr, p, marker.size(), strip_stops))) return county;
    }
    return std::nullopt;
}

// The markers "co.", "co " and "county ", in that order.
std::optional<std::string> by_markers(const std::string& addr) {
    const std::string low = lower_ascii(addr);
    if (auto c = by_marker(addr, low, "co.", true)) return c;
    if (auto c = by_marker(addr, low, "co ", false)) return c;
    return by_marker(addr, low, "county ", false);
}

}  // namespace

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
