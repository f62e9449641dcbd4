#pragma once
// Carrying other tools' facts into a matter's searches document: the offers
// made from the contract for sale's stored document, and the merge of one
// offer into the document (property, parties, completion date, searches).
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "modules/searches_due_diligence/records/context.hpp"
#include "modules/searches_due_diligence/records/detail.hpp"

namespace tb::sdd {

// The "fullName" texts of the elements, in order; others are skipped.
std::vector<std::string> collect_json_full_names(const nlohmann::json& array);
// The "folioNumber" texts of the elements, in order; others are skipped.
std::vector<std::string> collect_json_folio_numbers(const nlohmann::json& array);
// One imported search per element of the contract's "searches" array.
std::vector<ImportedSearch> imported_searches_from_contract(const nlohmann::json& array);
// The offer made from the contract for sale's stored text, already parsed:
// its member "data" when it has one, else the value itself.
MatterContextImport contract_context_import(const nlohmann::json& stored);

// The catalogue key an imported search stands for: the first word pattern
// found in "<type> <title>" lower-cased, else the type with every character
// that is no letter or digit made "_" and the outer "_" stripped.
std::string imported_search_key(const ImportedSearch& s);

// Merges the offer into the document (texts copied as given; an empty text
// is a value). Searches it names that the document lacks are added from the
// catalogue; those neither in the document nor in the catalogue are dropped.
void apply_context_import(SddDetail& d, const MatterContextImport& import);

}  // namespace tb::sdd
