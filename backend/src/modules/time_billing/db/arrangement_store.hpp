#pragma once
// A matter's billing arrangement (trb_matter_billing, one row per matter)
// and its disbursements (trb_disbursements).
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "base/error.hpp"
#include "db/sqlite.hpp"
#include "modules/time_billing/records/arrangement.hpp"

namespace tb::billing {

// The live row, or, with none, the default arrangement (hourly, "{}",
// detailed, no figures, times now), not stored. A row that does not read is
// the read's error: what shows the arrangement, or changes it, needs to know
// the stored one was not read.
Result<MatterBillingConfig> read_matter_billing(db::Connection& c, const std::string& matter_id);
// The arrangement to work with: as read_matter_billing, but a row that does
// not read gives the default arrangement, so a damaged row never stops time
// being priced, a bill drafted or a report read.
MatterBillingConfig load_matter_billing(db::Connection& c, const std::string& matter_id);
// Inserts or updates the row of the record's matter (its own two times are
// not kept) and answers it as read back. The matter must be live ("Not
// found: Matter not found: <id>"); a VAT rate outside 0 to 100 is refused,
// and so is a save over a live row that does not read (its read's error):
// the sender cannot have seen what it would replace.
Result<MatterBillingConfig> save_matter_billing(db::Connection& c, const MatterBillingConfig& config);

// The matter's live disbursements, latest date first.
Result<std::vector<Disbursement>> list_disbursements(db::Connection& c, const std::string& matter_id);
// The matter's live disbursements among `ids`, oldest date first.
Result<std::vector<Disbursement>> disbursements_in(db::Connection& c, const std::string& matter_id,
                                                  const std::vector<std::string>& ids);
// Inserts a new id into its (live) matter, or updates a live one of the same
// matter (matter_id and created_at stay); answers it as stored. An id whose
// row is deleted or belongs to another matter is refused ("Not found:
// Disbursement") before anything is written, and so is a date that is no
// "%Y-%m-%d" date.
Result<Disbursement> upsert_trb_disbursement(db::Connection& c, const Disbursement& d);
// What that save refuses of the disbursement itself; and a row of
// trb_disbursements arriving with a matter (published::RowCheck), read as
// the disbursement the save reads and checked the same way.
Result<void> check_disbursement(const Disbursement& d);
Result<void> check_disbursement_row(const nlohmann::json& row);
// Soft delete; answers the matter of the row, none when no row matched.
Result<std::optional<std::string>> delete_trb_disbursement(db::Connection& c, const std::string& id);

}  // namespace tb::billing
