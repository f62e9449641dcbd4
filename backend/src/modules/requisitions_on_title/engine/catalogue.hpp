#pragma once
// The 66 standard requisitions and how a document's checklist follows them:
// which entries apply to a matter, the rebuild that merges the catalogue
// into a stored checklist, and the refresh of the standard items.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modules/requisitions_on_title/records/detail.hpp"

namespace tb::rot {

// How an entry's conditions are used: `always` ignores them, `conditional`
// tests them, `full` and `quick` test them only in that mode.
enum class Gate { always, conditional, full, quick };

struct StandardRequisition {
    std::string_view key;
    std::string_view section;
    bool quick;  // offered in quick mode (every entry is offered in full mode)
    Gate gate;
    std::string_view tenure;         // condition, empty for none
    std::string_view vendor_type;    // condition, empty for none
    std::string_view property_type;  // condition, empty for none
    RiskLevel risk;
    std::string_view text;
};

// In catalogue order: the order of every rebuilt checklist.
std::span<const StandardRequisition> standard_requisitions();
// The entry under that key (compared exactly), or none.
const StandardRequisition* find_standard_requisition(std::string_view key);

// Whether the entry shows in a document of that mode, property and parties.
bool standard_requisition_applies(const StandardRequisition& entry, RotMode mode, const RotPropertyInfo& property,
                                  const RotParties& parties);

// All 66 standard items in catalogue order, each carrying the user's fields
// of the first stored item with its key, then the user's own items in their
// stored order. Later stored duplicates of a standard key are dropped.
std::vector<RotChecklistItem> build_rot_checklist(RotMode mode, const RotPropertyInfo& property,
                                                  const RotParties& parties,
                                                  const std::vector<RotChecklistItem>& stored);

// Gives each standard item its catalogue section, text (an emptied text stays
// empty), risk and visibility; the user's fields and other items are untouched.
void refresh_standard_items(RotMatterDetail& doc);

// The document of a matter that has none stored yet (not stored by this).
RotMatterDetail new_rot_detail(const std::string& matter_id);

// Byte-length equality with A-Z taken as a-z; nothing trimmed.
bool equals_ascii_ci(std::string_view a, std::string_view b);

}  // namespace tb::rot
