#pragma once
// Case facts from the other tools: the contract for sale's published facts as
// a context record, its searches as search results, and merging a chosen
// context record into the requisitions document.
#include <optional>
#include <string>
#include <vector>

#include "modules/requisitions_on_title/records/context.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"
#include "services/published/context.hpp"

namespace tb::rot {

// One search result per search the contract lists, each with a new id: type
// from its category, title from its title, status from its status (else
// "search", "Search", "pending"), the two dates, the notes as the summary;
// sort orders count up from `first_sort_order`.
std::vector<RotSearchResult> contract_search_results(const std::vector<published::ContractSearch>& searches,
                                                     std::int32_t first_sort_order);
// The same for a direct import, which also takes the type for the category
// and the name for the title when they are missing.
RotSearchResult imported_contract_search(const published::ContractSearch& search, std::int32_t sort_order);

// The context record of the contract's facts, under the publishing tool's id.
MatterContextImport context_from_contract(const std::string& tool_id, const published::ContractFacts& k);

// Merges the record into the document by the import rules (addresses, names
// and firm names only where the document has none; county, type, tenure and
// completion date replaced; searches added unless the document already holds
// one of the same id).
void apply_context_import(RotMatterDetail& d, const MatterContextImport& import);

}  // namespace tb::rot
