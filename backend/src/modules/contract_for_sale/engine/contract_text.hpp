#pragma once
// The small text operations every contract document shares: picking search
// items by status, naming the parties, printing conditions and amounts.
// Each keeps the order of its input and compares texts exactly.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/contract_for_sale/records/command_results.hpp"

namespace tb::cfs {

// Nothing but Unicode white space (or nothing at all).
bool is_blank(std::string_view s);
std::string_view trim(std::string_view s);

std::vector<SearchItem> collect_pending_searches(const std::vector<SearchItem>& items);
std::vector<SearchItem> collect_complete_searches(const std::vector<SearchItem>& items);
std::vector<SearchItem> collect_na_searches(const std::vector<SearchItem>& items);
// Of category "requisition" and still "pending".
std::vector<SearchItem> collect_pending_requisitions(const std::vector<SearchItem>& items);

// Each party with a non-blank name: the name as stored, then " (<capacity>)"
// when a capacity is present (even an empty one).
std::vector<std::string> party_display_names(const std::vector<Party>& parties);
// Those names joined with " and " (no commas); empty when none is left.
std::string join_with_and(const std::vector<Party>& parties);
// The names that are not empty (a name of spaces counts), without capacity.
std::vector<std::string> party_full_names(const std::vector<Party>& parties);
std::string join(const std::vector<std::string>& parts, std::string_view separator);

// "<title>: <text>" per selected condition.
std::vector<std::string> condition_lines(const std::vector<SelectedCondition>& selected);
// The first `count` library conditions as selections numbered from `first_sort_order`.
std::vector<SelectedCondition> sample_selected_conditions(const std::vector<CfsSpecialCondition>& library,
                                                          std::size_t count, std::int32_t first_sort_order);
// Whether the contract has any special condition: a selection or a free text.
bool has_special_conditions(const SpecialConditionsData& conditions);

// The messages of the issues whose severity is exactly "error".
std::vector<std::string> validation_error_messages(const std::vector<ContractValidationIssue>& issues);

// "EUR 350,000", "EUR 1,234.50", "EUR -1,234.50"; "To be agreed" for none.
std::string format_contract_money(const std::optional<double>& amount, std::string_view currency);

inline constexpr std::string_view kStandardFixtures = "Standard fixtures and fittings included unless otherwise stated.";
// The fixtures as stored when they hold anything, else the standard sentence.
std::string fixtures_or_default(const std::string& fixtures);
// The folio numbers that are not blank, in order.
std::vector<std::string> folio_numbers(const PropertyDetails& property);
// The registered owners that are not blank, in order.
std::vector<std::string> named_owners(const PropertyDetails& property);

inline constexpr std::string_view kTemplateVersion = "2022.1-IRE";
inline constexpr std::string_view kDraftNotice = "DRAFT \xE2\x80\x93 VERIFY AGAINST CURRENT LAW SOCIETY EDITION";
inline constexpr std::string_view kGeneralConditions =
    "The General Conditions of Sale (Law Society of Ireland edition) shall apply to this contract save insofar as "
    "they are varied by the Special Conditions hereinafter set out.";

}  // namespace tb::cfs
