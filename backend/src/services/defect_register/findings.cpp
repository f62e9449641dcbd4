/*
 * Turns published search facts into the register's own records, with fixed defaults for optional
 * texts that are absent.
 */
#include "services/defect_register/findings.hpp"

namespace tb::defect_register {

std::vector<Finding> collect_findings(const published::SearchFacts& searches) {
    std::vector<Finding> out;
    for (const auto& f : searches.findings)
        out.push_back({f.search_key.value_or(""), f.title.value_or("Finding"), f.description.value_or(""), f.id});
    // These entries carry no finding id, hence the nullopt. A matching search with no key, title
    // or summary becomes {"", "Search issue", "", nullopt}.
    for (const auto& s : searches.searches)
        if (s.status == std::string("issues_found"))
            out.push_back({s.key.value_or(""), s.title.value_or("Search issue"), s.result_summary.value_or(""),
                           std::nullopt});
    return out;
}

std::vector<ImportedFinding> convert_sdd_findings(const std::vector<published::SearchFinding>& findings) {
    std::vector<ImportedFinding> out;
    out.reserve(findings.size());
    // Unlike in collect_findings, a missing title stays empty here.
    for (const auto& f : findings)
        out.push_back({f.id, f.search_key.value_or(""), f.title.value_or(""), f.description.value_or(""),
                       f.risk.value_or(""), f.status.value_or("")});
    return out;
}

}  // namespace tb::defect_register
