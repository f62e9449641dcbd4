#pragma once
// The two court documents the separation tool writes straight from the
// matter's record, without a template: the consent order and the letter
// referring the parties to mediation. Plain text, one line a paragraph,
// for the shared PDF and Word writers.
#include <string>
#include <vector>

#include "modules/family_law_separation/records/templates.hpp"
#include "records/matter/matter.hpp"
#include "records/templates/template_records.hpp"

namespace tb::family_law {

// "- <description> (EUR 350000.00)", or "(TBC)" for an asset without a value.
std::vector<std::string> format_separation_asset_lines(const std::vector<drafting::AssetEntry>& assets);

// `date` is the day's long form ("07 March 2025").
std::string build_consent_order_text(const FlsMatterDetail& d, const matter::Matter& m,
                                     const templates::DocSettingsBase& firm, const std::string& date);
std::string build_mediation_referral_text(const FlsMatterDetail& d, const matter::Matter& m,
                                          const templates::DocSettingsBase& firm, const std::string& date);

}  // namespace tb::family_law
