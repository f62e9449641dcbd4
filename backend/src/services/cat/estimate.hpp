#pragma once
// The capital acquisitions tax estimate a drafted will shows: the figures of
// the matter's inheritance tax calculation when the firm has made one, else a
// rough estimate from the draft's own assets and lifetime gifts against the
// Group A threshold in force on the date of the inheritance.
#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "records/drafting/draft_records.hpp"

namespace tb::cat {

inline constexpr std::string_view kImportedSource = "inheritance_tax_tool";
inline constexpr std::string_view kEstimatedSource = "simplified_estimator";
inline constexpr std::string_view kImportedNote = "Imported from Inheritance Tax tool data.";
inline constexpr std::string_view kEstimatedNote =
    "Educational estimate only. Thresholds, reliefs and beneficiary groups are not fully modelled.";

// The two figures a stored inheritance tax calculation publishes.
struct CalculatedFigures {
    double gross_estate = 0;
    double total_cat = 0;
};

// Estate = the assets' values that are set; the gifts count in full less one
// small gift exemption over all the flagged gifts together; the liability is
// the rate on what the two exceed the Group A threshold by, on `date`.
drafting::CatEstimate estimate_from_draft(const std::vector<drafting::AssetEntry>& assets,
                                          const std::vector<drafting::LifetimeGift>& gifts,
                                          std::chrono::year_month_day date);

// The calculation's figures when there are any, else the estimate above.
drafting::CatEstimate estimate_cat_liability(const std::vector<drafting::AssetEntry>& assets,
                                             const std::vector<drafting::LifetimeGift>& gifts,
                                             const std::optional<CalculatedFigures>& calculated,
                                             std::chrono::year_month_day date);

// The figures of an inheritance tax document's JSON text: `calculation`'s
// `gross_estate` and `total_cat`, only when the text reads and both are
// numbers (a document not yet calculated has none).
std::optional<CalculatedFigures> calculated_figures(std::string_view document_json);

}  // namespace tb::cat
