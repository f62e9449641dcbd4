/*
 * Finds, for each of four clause categories, the one line of a text that best fits its keywords,
 * and returns it as a shortened excerpt with a score. The text is split into lines, every line is
 * tested against every category, and the highest score per category wins. One line can therefore
 * win several categories, and a category without a match gives no entry. The categories and their
 * keywords sit in one static table, whose order is also the order of the results.
 */
#include "modules/leasehold_mud/engine/clauses.hpp"

#include <algorithm>

#include "base/text_fold.hpp"
#include "base/text_trim.hpp"

namespace tb::leasehold {

namespace {

struct ClauseKind {
    MudClauseCategory category;
    const char* title;
    // Must be written in lower case, as they are looked up as plain substrings of lower-cased
    // text. "assign" is also found inside "assignment", so that one word counts as two keywords.
    std::vector<std::string_view> keywords;
};

const std::vector<ClauseKind>& clause_kinds() {
    static const std::vector<ClauseKind> kinds = {
        {MudClauseCategory::service_charge,
         "Service charge",
         {"service charge", "management fee", "common charge", "annual charge", "sinking fund"}},
        {MudClauseCategory::repair,
         "Repair & maintenance",
         {"repair", "maintain", "maintenance", "reinstate", "decoration", "structure"}},
        {MudClauseCategory::insurance,
         "Insurance",
         {"insurance", "insured", "policy", "indemnity", "reinstatement value"}},
        {MudClauseCategory::assignment,
         "Assignment & transfer",
         {"assignment", "assign", "transfer", "alienation", "consent to assign", "deed of covenant"}},
    };
    return kinds;
}

constexpr std::size_t kMinPassage = 40;
constexpr std::size_t kLongPassage = 120;
constexpr std::size_t kExcerptLimit = 600;

}  // namespace

std::string cut_with_ellipsis(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    // The ellipsis takes three bytes in UTF-8, so a limit of 600 can give 599 + 3 = 602 bytes.
    std::size_t cut = limit - 1;
    // Step back to the first byte of the character the cut would split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "\xE2\x80\xA6";
}

std::string clause_excerpt(std::string_view passage) { return cut_with_ellipsis(passage, kExcerptLimit); }

std::int32_t clause_confidence(std::string_view passage, const std::vector<std::string_view>& keywords) {
    const std::string lower = text::lower_unicode(passage);
    int found = 0;
    for (auto k : keywords)
        if (lower.find(k) != std::string::npos) ++found;
    // Four keywords already reach the cap (100 becomes 95), and with the length bonus a score
    // never passes 100.
    int score = std::min(25 * found, 95);
    if (text::trim_unicode_space(passage).size() > kLongPassage) score += 5;
    return score;
}

std::vector<std::string_view> clause_candidate_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text::trim_unicode_space(text.substr(start, end - start));
        if (line.size() >= kMinPassage) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<MudExtractedClause> extract_constitution_clauses(std::string_view text) {
    std::string normalised(text);
    // A CRLF pair leaves an empty line behind, which the minimum length drops.
    std::replace(normalised.begin(), normalised.end(), '\r', '\n');
    std::vector<std::string> passages;
    for (std::string_view line : clause_candidate_lines(normalised)) passages.emplace_back(line);
    std::vector<MudExtractedClause> out;
    for (const auto& kind : clause_kinds()) {
        // Points into `passages`, which must not change while this is in use.
        const std::string* best = nullptr;
        std::int32_t best_score = -1;
        for (const auto& p : passages) {
            const std::string lower = text::lower_unicode(p);
            bool matches = std::any_of(kind.keywords.begin(), kind.keywords.end(),
                                       [&](std::string_view k) { return lower.find(k) != std::string::npos; });
            if (!matches) continue;
            const std::int32_t score = clause_confidence(p, kind.keywords);
            if (score >= best_score) {  // the later of equal passages wins
                best = &p;
                best_score = score;
            }
        }
        if (best) out.push_back({kind.category, kind.title, clause_excerpt(*best), best_score});
    }
    // Text that matched nothing still gives one entry, scored 20, below the 25 a single keyword
    // earns.
    if (out.empty() && !normalised.empty())
        out.push_back({MudClauseCategory::other, "General provisions", clause_excerpt(normalised), 20});
    return out;
}

}  // namespace tb::leasehold
