#pragma once
// The capital acquisitions tax of an estate, beneficiary by beneficiary, from
// the estate document alone: what each takes (assets given to them, their
// legacy, their share of what is left), the reliefs on the property they
// are for, the earlier gifts and the group threshold in force on the date of
// death (today when none is given), from the core's dated CAT table. Amounts are euros, never rounded
// here; rounding is the documents' business.
#include <chrono>
#include <span>
#include <string_view>
#include <vector>

#include "modules/inheritance_tax/records/detail.hpp"
#include "services/cat/thresholds.hpp"

namespace tb::inheritance {

// The date the thresholds are taken on: the date of death when it is a
// calendar date, else today.
std::chrono::year_month_day valuation_date(const InheritanceTaxDetail& d);

// Whether an asset's jurisdiction lies in the State: none, "IE", "Ireland"
// and "Republic of Ireland" (any case, surrounding blanks ignored).
bool in_the_state(const std::optional<std::string>& jurisdiction);

// A relationship that makes the beneficiary issue of the deceased for the
// intestacy rules: a son, daughter, child or grandchild; a stepchild or a
// child-in-law is not.
bool is_issue(std::string_view relationship);

// A relationship that makes the beneficiary a nephew or niece of the
// deceased (a child of a brother or sister, named so or as "Brother's son",
// "Half-sister's daughter" and the like), who alone may take a farm or
// business they worked in under Group A; a grand-nephew, a great-niece, a
// nephew-in-law or a wife's brother's son is not.
bool is_nephew_or_niece(std::string_view relationship);

// Why the estate's tax cannot be calculated: a date of death before the
// first day the group thresholds are held. None when it can.
std::optional<std::string> calculation_refusal(const InheritanceTaxDetail& d);

// Each beneficiary's tax. A relief reduces only the property it is for: the
// agricultural property of a beneficiary who passes the farmer test (and,
// once the disponer's farming test is in force, only the land the deceased
// farmed or leased to a farmer over the period that counts), the
// business property (and a farm run as a farming business that agricultural
// relief does not reach), the dwelling house when its conditions are met (the
// spouse's exemption the whole benefit); cash and other assets are taxed in
// full. Earlier gifts are aggregated within their group only, from
// 5 December 1991, after the small gift exemption of each donor's year; the
// threshold and the rate are worked by the one CAT arithmetic
// (services/cat/benefit_tax.hpp). A refused date gives no beneficiary figures
// and an error warning. The reliefs' dated rows are the core's unless others
// are given (the day a commencement order appoints, in a test).
CatCalculationResult cat_per_beneficiary(const InheritanceTaxDetail& d,
                                         std::span<const cat::ReliefFigures> relief_rows = cat::relief_figure_rows());

// Succession Act 1965 s.67 shares of an intestate estate (s.67A beside a
// civil partner).
std::vector<IntestacyShare> suggest_intestacy_shares(const InheritanceTaxDetail& d);

// Recalculates into the document: `calculation`, the first primary
// scenario's result and, for an intestate estate, the suggested shares.
void calculate_estate(InheritanceTaxDetail& d);

// The stored calculation, else a fresh one (not stored).
CatCalculationResult calculate_cat(const InheritanceTaxDetail& d);

// Whether the estate may be exported, its warnings and how far the required
// checklist steps are done (100 when none is required).
ItEvaluation evaluate_it_detail(const InheritanceTaxDetail& d);

}  // namespace tb::inheritance
