#pragma once
// The worked examples "Load sample" writes into a matter's searches
// document: a residential purchase or an agricultural sale, chosen by the
// matter's facts and filled with them where the matter has them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/searches_due_diligence/records/detail.hpp"
#include "records/matter/matter.hpp"

namespace tb::sdd {

enum class SampleProfile { residential, agricultural };

// One search's sample result: the status to set and the values to fill.
struct SampleSearchResult {
    std::string_view key;
    SearchStatus status;
    std::optional<std::string_view> provider;
    std::optional<std::string_view> order_reference;
    std::optional<double> cost_eur;
    std::optional<std::string_view> ordered_date;
    std::optional<std::string_view> received_date;
    std::optional<std::string_view> reviewed_date;
    std::optional<std::string_view> result_summary;
};

// "Offaly" when the text names Offaly or Tullamore (as written), else "Dublin".
std::string county_for_sample_address(std::string_view address);
// Whether the text, lower-cased, mentions "farm" or "acres".
bool mentions_farm_land(std::string_view text);
SampleProfile choose_sample_profile(const matter::Matter& m);
// Fills the first search with the result's key; nothing when there is none.
void apply_sample_search_result(std::vector<SearchItem>& searches, const SampleSearchResult& result);

// The document with the sample written in and its checklist rebuilt (not
// stored). `finding_id` and `now_text` make the residential sample finding.
SddDetail apply_sdd_sample(SddDetail d, const matter::Matter& m, const std::string& finding_id,
                           const std::string& now_text);

}  // namespace tb::sdd
