#pragma once
// Case facts from the other tools: reading the contract for sale's stored
// document (tolerantly: what is missing or of another JSON type reads as
// absent), turning its searches into search results, and merging a chosen
// context record into the requisitions document.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "modules/requisitions_on_title/records/context.hpp"
#include "modules/requisitions_on_title/records/detail.hpp"
#include "records/templates/tool_record_utils.hpp"

namespace tb::rot {

// The "folioNumber" texts of the elements, in order; others skipped.
std::vector<std::string> rot_collect_json_folio_numbers(const nlohmann::json& array);
// The "fullName" texts of the elements (the shared implementation).
std::vector<std::string> rot_collect_json_full_names(const nlohmann::json& array);

// One search result per element, each with a new id: type from "category",
// title from "title", status from "status" (else "search", "Search",
// "pending"), the two dates, and the notes as the result summary; sort orders
// count up from `first_sort_order`.
std::vector<RotSearchResult> convert_json_search_results(const nlohmann::json& array, std::int32_t first_sort_order);
// The same for a direct import, which also takes "type" for the type and
// "name" for the title when the first member is missing.
RotSearchResult imported_contract_search(const nlohmann::json& element, std::int32_t sort_order);

// The contract document inside the stored record: its member "data" when it
// has one, else the record itself.
const nlohmann::json& contract_document(const nlohmann::json& stored);
// The "contract-for-sale" context record of a contract document.
MatterContextImport context_from_contract(const nlohmann::json& doc);

// Two search results stand for the same search when their type and title are equal.
bool same_search(const RotSearchResult& a, const RotSearchResult& b);

// Merges the record into the document by the import rules (addresses, names
// and firm names only where the document has none; county, type, tenure and
// completion date replaced; searches added unless the document already held
// one of the same id, or of the same type and title).
void apply_context_import(RotMatterDetail& d, const MatterContextImport& import);

// The matter's raised requisitions as the title tools import them.
std::vector<templates::ImportedChecklistItem> collect_raised_requisitions(const std::vector<RotChecklistItem>& items);

}  // namespace tb::rot
