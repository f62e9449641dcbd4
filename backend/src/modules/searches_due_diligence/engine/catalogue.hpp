#pragma once
// The built-in catalogue of the 43 searches and certificates an Irish
// conveyancing file may need, each with the rule saying for which matters it
// applies, and the rebuild of a matter's checklist from it: searches that
// apply are added, those that no longer apply are hidden but never dropped,
// and searches under the user's own keys stay at the end.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modules/searches_due_diligence/records/detail.hpp"

namespace tb::sdd {

// One condition of a rule: the fact must be true, must be false, or may be either.
enum class Tri : std::uint8_t { any, yes, no };

struct SddRuleConditions {
    Tri vendor_is_company = Tri::any;
    Tri is_apartment = Tri::any;
    Tri is_leasehold = Tri::any;
    Tri is_agricultural = Tri::any;
    Tri is_commercial = Tri::any;
    Tri possessory_or_unregistered = Tri::any;  // of `property.tenure`
    Tri full_mode = Tri::any;
};

struct SddSearchDefinition {
    std::string_view key;
    std::string_view section;
    std::string_view title;
    std::span<const SddMode> modes;  // quick and full, or full alone
    std::int32_t days;
    std::optional<SddRuleConditions> conditions;  // none: applies whenever the mode does
    RiskLevel risk_level;
    OrderedBy ordered_by;
};

// The catalogue in checklist order.
extern const std::array<SddSearchDefinition, 43> SDD_SEARCH_CATALOGUE;
// The first definition with that key, or null.
const SddSearchDefinition* find_sdd_definition(std::string_view key);
// The title a search goes under, in this tool and in every tool its searches
// are published to: the catalogue's for a catalogue key, whatever was stored
// (a blank title, or a name the catalogue has since changed), else the
// search's own.
std::string sdd_search_title(std::string_view key, std::string own);

// "possessory" or "unregistered", ASCII case ignored, nothing trimmed.
bool is_possessory_or_unregistered(std::string_view tenure);
bool sdd_rule_applies(const SddSearchDefinition& def, SddMode mode, const SddPropertyInfo& property,
                      bool vendor_is_company);
SearchItem new_sdd_search_from_definition(const SddSearchDefinition& def, bool visible);

// The searches of a new document: every definition that applies, visible.
std::vector<SearchItem> default_sdd_searches(SddMode mode, const SddPropertyInfo& property, bool vendor_is_company);
// The saved searches brought into line with the catalogue: catalogue
// searches first in catalogue order (a saved one keeps its own values but
// takes the catalogue's section and title and is shown only while its rule
// applies), then the user's own searches in saved order; a later search under
// a key already listed is dropped.
std::vector<SearchItem> build_sdd_search_list(SddMode mode, const SddPropertyInfo& property,
                                              const SddParties& parties, const std::vector<SearchItem>& saved);
// The checklist of the document rebuilt for its own mode, property and parties.
void rebuild_sdd_checklist(SddDetail& d);
// The rebuild, then `updated_at` = the current time.
void normalise_sdd_detail(SddDetail& d);

// Another tool's status word as one of ours ("Completed" -> received,
// "N/A" -> not_required, anything unknown -> ordered).
SearchStatus map_imported_search_status(std::string_view text);

}  // namespace tb::sdd
