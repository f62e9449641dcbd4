#pragma once
// Carrying other tools' facts into a matter's searches document: the offer
// made from what the contract for sale publishes, and the merge of one offer
// into the document (property, parties, completion date, searches).
#include <string>
#include <vector>

#include "modules/searches_due_diligence/records/context.hpp"
#include "modules/searches_due_diligence/records/detail.hpp"
#include "services/published/context.hpp"

namespace tb::sdd {

// One imported search per search the contract lists.
std::vector<ImportedSearch> imported_searches_from_contract(const std::vector<published::ContractSearch>& searches);
// The offer made from the contract for sale's published facts, under the
// publishing tool's id.
MatterContextImport contract_context_import(const std::string& tool_id, const published::ContractFacts& k);

// The catalogue key an imported search stands for: the first word pattern
// found in "<type> <title>" lower-cased, else the type with every character
// that is no letter or digit made "_" and the outer "_" stripped.
std::string imported_search_key(const ImportedSearch& s);

// Merges the offer into the document (texts copied as given; an empty text
// is a value). The address fills only a document with none (blanks alone
// are none) and never replaces one. Searches it names that the document lacks are added from the
// catalogue; those neither in the document nor in the catalogue are dropped.
void apply_context_import(SddDetail& d, const MatterContextImport& import);

}  // namespace tb::sdd
