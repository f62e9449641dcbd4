#pragma once
// The capital acquisitions tax estimate a drafted will shows: the figures of
// the matter's inheritance tax calculation when the firm has made one, else an
// estimate from the draft itself, beneficiary by beneficiary, on the figures
// in force on the date of the inheritance.
#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "records/drafting/draft_records.hpp"

namespace tb::cat {

inline constexpr std::string_view kImportedSource = "inheritance_tax_tool";
inline constexpr std::string_view kEstimatedSource = "simplified_estimator";
inline constexpr std::string_view kImportedNote = "Imported from Inheritance Tax tool data.";
inline constexpr std::string_view kEstimatedNote =
    "Estimate only, from the draft: each residuary beneficiary's share of the estate is measured against their own "
    "group threshold, with the testator's earlier gifts to them, and a spouse or civil partner takes free of tax "
    "(Capital Acquisitions Tax Consolidation Act 2003, s. 71). Reliefs and trusts are not modelled.";

// The two figures a stored inheritance tax calculation publishes.
struct CalculatedFigures {
    double gross_estate = 0;
    double total_cat = 0;
};

// The estate is the assets' values that are set, and it passes as the
// residuary clause shares it (the draft gives specific gifts no value). Each
// residuary beneficiary is taxed on their share as the estate calculation
// taxes a benefit (services/cat/benefit_tax.hpp): a spouse or civil partner
// not at all, anyone else against the threshold of their group on `date`,
// the testator's earlier gifts to them (matched by name) aggregated first. A
// beneficiary whose relationship is not stated is measured as Group C, and
// the notes say so.
drafting::CatEstimate estimate_from_draft(const drafting::StoredPayload& draft, std::chrono::year_month_day date);

// The calculation's figures when there are any, else the estimate above.
drafting::CatEstimate estimate_cat_liability(const drafting::StoredPayload& draft,
                                             const std::optional<CalculatedFigures>& calculated,
                                             std::chrono::year_month_day date);

// The figures of an inheritance tax document's JSON text: `calculation`'s
// `gross_estate` and `total_cat`, only when the text reads and both are
// numbers (a document not yet calculated has none).
std::optional<CalculatedFigures> calculated_figures(std::string_view document_json);

// The figures of the estate calculation the matter's tool record under
// `tool_id` holds (the inheritance tax tool writes a copy of its document
// there on every save); none when there is no record, it does not read, or it
// holds no calculation. The drafting tools' estimates show these when there
// are any.
std::optional<CalculatedFigures> stored_calculated_figures(db::Connection& c, std::string_view matter_id,
                                                           std::string_view tool_id);

}  // namespace tb::cat
