#pragma once
// Turning a web intake pack (the JSON file an outside intake form writes)
// into a new matter owned by one profile: the matter's title, type, case
// profile, key dates and notes come from the pack. No client record is made
// or matched; the client's name stays free text on the matter.
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "records/matter/matter.hpp"
#include "records/matter/matter_inputs.hpp"

namespace tb::intake {

// What the pack asks for, read and checked before anything is stored.
struct PlannedMatter {
    matter::CreateMatterInput create;  // title, client name, type, owner
    matter::CaseProfile case_profile;
    matter::KeyDates key_dates;
    std::optional<std::string> internal_notes;
};

// Reads the pack text (UTF-8) and plans its matter for `profile_id`;
// `today` is the UTC date the matter is instructed on ("%Y-%m-%d").
// Validation "Invalid intake JSON: <reason>", "Unsupported intake format
// '<format>'. Expected qbr_web_intake_v1.", "Completion date must be a date
// (YYYY-MM-DD)" (a target completion that is no calendar day).
Result<PlannedMatter> plan_matter(std::string_view pack_text, const std::string& profile_id, const std::string& today);

// Creates and completes the planned matter; the caller holds the writer and
// runs it in one transaction with the change record.
Result<matter::Matter> create_planned_matter(db::Connection& c, const PlannedMatter& plan);

}  // namespace tb::intake
