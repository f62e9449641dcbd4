/*
 * Scores each unarchived matter of the intake's profile against the first client's name and the
 * property address, then ranks and trims the matches. Both sides are folded by the same helper
 * before comparing, and a blank text becomes empty, which the comparison treats as no match.
 */
#include "modules/matter_intake/engine/duplicates.hpp"

#include <algorithm>

#include "base/text_fold.hpp"
#include "base/text_trim.hpp"
#include "repositories/sqlite/matters.hpp"

namespace tb::intake {

namespace {

// Lower-cased text for comparison, or empty when the text is blank.
std::string comparable(const std::optional<std::string>& s) {
    if (!s || text::is_blank_text(*s)) return {};
    return text::lower_unicode(*s);
}

bool similar(const std::string& a, const std::string& b) {
    // Every string contains the empty string, so without this test a blank name would match every
    // matter.
    if (a.empty() || b.empty()) return false;
    return a.find(b) != std::string::npos || b.find(a) != std::string::npos;
}

}  // namespace

Result<std::vector<DuplicateMatch>> check_intake_duplicates(db::Connection& c, const IntakeDetail& d) {
    matter::ListMattersQuery q;
    q.profile_id = d.profile_id;
    TB_TRY(auto matters, repo::list_matters_query(c, q));

    const std::string name =
        d.clients.empty() ? std::string() : comparable(std::optional<std::string>(d.clients.front().display_name));
    const std::string address = d.property ? comparable(std::optional<std::string>(d.property->address)) : "";

    std::vector<DuplicateMatch> out;
    for (const auto& m : matters) {
        if (m.status == matter::MatterStatus::archived) continue;
        std::vector<std::string> reasons;
        std::int32_t score = 0;
        if (similar(name, comparable(m.client_name))) {
            reasons.push_back("Similar client name");
            score = 40;
        }
        if (similar(address, comparable(m.case_profile.property_address))) {
            reasons.push_back("Similar property address");
            // Adds to the name's score: name alone gives 40, address alone 50, both 90.
            score += 50;
        }
        // Either reason alone passes; only a matter with no match is dropped.
        if (score < 40) continue;
        std::string reason;
        for (std::size_t i = 0; i < reasons.size(); ++i) reason += (i ? "; " : "") + reasons[i];
        out.push_back(DuplicateMatch{m.id, m.title, m.reference, m.client_name, reason, score});
    }
    // Stable, so equal scores keep the order the query returned.
    std::stable_sort(out.begin(), out.end(),
                     [](const DuplicateMatch& a, const DuplicateMatch& b) { return a.similarity_score > b.similarity_score; });
    // Cut only after sorting, so the weakest matches are the ones lost.
    if (out.size() > 10) out.resize(10);
    return out;
}

}  // namespace tb::intake
