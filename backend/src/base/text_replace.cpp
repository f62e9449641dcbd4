/*
 * Fills placeholders and joins texts by plain byte comparison, so case counts and UTF-8 passes
 * through undecoded. replace_all edits one string in place for one token, while fill_tokens builds
 * a new string for many.
 */
#include "base/text_replace.hpp"

#include <algorithm>

namespace tb::text {

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Stepping over the inserted text ends the loop even when `to` holds `from`, as in "a" to
        // "aa".
        pos += to.size();
    }
}

std::string fill_tokens(std::string_view text, TokenFills tokens) {
    // An empty token would match everywhere and advance `i` by 0, without end.
    std::erase_if(tokens, [](const auto& t) { return t.first.empty(); });
    // Longest first makes the first hit the longest; among equal tokens the earlier entry wins.
    std::stable_sort(tokens.begin(), tokens.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto hit = std::find_if(tokens.begin(), tokens.end(),
                                      [&](const auto& t) { return text.substr(i).starts_with(t.first); });
        if (hit == tokens.end()) {
            out += text[i++];
            continue;
        }
        out += hit->second;
        i += hit->first.size();
    }
    return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

}  // namespace tb::text
